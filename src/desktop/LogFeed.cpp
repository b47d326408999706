#include "desktop/LogFeed.h"

namespace vistrelle {

void LogFeed::Insert(const std::string& line) {
    const std::lock_guard<std::mutex> lock(mutex_);
    pending_.Add(line);
}

TextArena LogFeed::Take() {
    TextArena lines;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::swap(lines, pending_);
    }
    return lines;
}

TextArena LogFeed::TakeIfFree() {
    TextArena lines;
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (lock.owns_lock()) {
        std::swap(lines, pending_);
    }
    return lines;
}

} // namespace vistrelle
