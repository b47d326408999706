#pragma once

#include <stdexcept>
#include <string>

namespace vistrelle {

// A step that could not be done. The run does not recover from it: the front end shows
// the number and description and ends, leaving whatever was written before on disk.
class Failure : public std::runtime_error {
public:
    Failure(int number, std::string description, std::string subject = {});

    // The operating system's error number and its description, about `subject` (a path).
    static Failure FromErrno(int error, const std::string& subject);

    int number() const { return number_; }
    const std::string& description() const { return description_; }
    const std::string& subject() const { return subject_; }

private:
    int number_;
    std::string description_;
    std::string subject_;
};

} // namespace vistrelle
