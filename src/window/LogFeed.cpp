/*
 * Collects lines under a mutex; Take() swaps the whole batch out, so it copies no line while
 * locked.
 */
#include "window/LogFeed.h"

namespace vistrelle {

void LogFeed::Insert(const std::string& line) {
    const std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(line);
}

std::vector<std::string> LogFeed::Take() {
    std::vector<std::string> lines;
    const std::lock_guard<std::mutex> lock(mutex_);
    lines.swap(pending_);
    return lines;
}

} // namespace vistrelle
