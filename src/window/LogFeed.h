#pragma once

#include "util/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace vistrelle {

// The run's log as the run's thread writes it: lines wait here until the window's thread takes
// them, all at once, to show them.
class LogFeed : public Log {
public:
    void Insert(const std::string& line) override;

    // Every line inserted since the last call, oldest first.
    std::vector<std::string> Take();

private:
    std::mutex mutex_;
    std::vector<std::string> pending_;
};

} // namespace vistrelle
