#pragma once

#include <stdexcept>
#include <string>

namespace vistrelle {

// The step of a build run that failed, for a front end that says so.
enum class RunStep {
    Unknown, // not a step of a build run, or one that does not say
    CreatingOutputFolder,
    SearchingSourceFolder,
    Shuffling,
    CopyingMediaFile,
    WritingPage,
    FlushingToDisk, // before "DONE!": what the run wrote, put on the disk
};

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

    RunStep step() const { return step_; }
    // Says which step of a run failed; the first step said stays, being the nearer one.
    void SetStep(RunStep step) {
        if (step_ == RunStep::Unknown) {
            step_ = step;
        }
    }

private:
    int number_;
    std::string description_;
    std::string subject_;
    RunStep step_ = RunStep::Unknown;
};

} // namespace vistrelle
