#pragma once

#include <string>

namespace vistrelle {

// The run's progress log. Each line is added as the newest; the window shows the newest first,
// the command-line tool prints them in the order they come.
class Log {
public:
    virtual ~Log() = default;
    virtual void Insert(const std::string& line) = 0;
};

} // namespace vistrelle
