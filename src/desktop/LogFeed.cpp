/*
 * Passes log lines one way and their used memory the other: a swap under the mutex empties
 * pending_ whole, whatever its length, and shown arenas return on a lock-free list that Insert
 * detaches and frees.
 */
#include "desktop/LogFeed.h"

#include <utility>

namespace vistrelle {

LogFeed::~LogFeed() {
    Free(shown_.exchange(nullptr));
}

void LogFeed::Free(Shown* shown) {
    while (shown != nullptr) {
        delete std::exchange(shown, shown->next);
    }
}

void LogFeed::Insert(const std::string& line) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_.Add(line);
    }
    // A node this relaxed look misses is freed by a later Insert or the destructor.
    if (shown_.load(std::memory_order_relaxed) != nullptr) {
        Free(shown_.exchange(nullptr, std::memory_order_acquire));
    }
}

void LogFeed::GiveBack(TextArena lines) {
    if (lines.empty()) {
        return;
    }
    auto* shown = new Shown{std::move(lines)};
    shown->next = shown_.load(std::memory_order_relaxed);
    // A failed exchange stores the current head in shown->next, so the empty body retries with a
    // correct link.
    while (!shown_.compare_exchange_weak(shown->next, shown, std::memory_order_release,
                                         std::memory_order_relaxed)) {
    }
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
