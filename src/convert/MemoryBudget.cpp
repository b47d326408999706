/*
 * Each job draws a ticket under the mutex and sleeps until that ticket is served and its bytes
 * fit. Admission, release and stopping wake every waiter, since a single wake-up could reach one
 * whose turn has not come.
 */
#include "convert/MemoryBudget.h"

namespace vistrelle {

MemoryBudget::MemoryBudget(std::uint64_t bytes) : budget_(bytes) {}

bool MemoryBudget::Admits(std::uint64_t budget, std::uint64_t held, std::size_t running,
                          std::uint64_t bytes) {
    if (running == 0 || budget == 0) {
        return true;
    }
    // Comparing held first keeps the subtraction from wrapping: a lone job holding 150 of 100 lets
    // no other in.
    return held <= budget && bytes <= budget - held;
}

bool MemoryBudget::Reserve(std::uint64_t bytes) {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = nextTicket_++;
    ++waiting_;
    changed_.wait(lock, [&] {
        return stopped_ || (ticket == serving_ && Admits(budget_, held_, running_, bytes));
    });
    --waiting_;
    // serving_ can stay behind here, as stopped_ is never reset and no later ticket waits for its
    // turn.
    if (stopped_) {
        return false;
    }
    ++serving_;
    held_ += bytes;
    ++running_;
    // The next in line may fit beside this one.
    changed_.notify_all();
    return true;
}

void MemoryBudget::Release(std::uint64_t bytes) {
    {
        std::lock_guard lock(mutex_);
        held_ -= bytes;
        --running_;
    }
    changed_.notify_all();
}

void MemoryBudget::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

std::uint64_t MemoryBudget::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

std::size_t MemoryBudget::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

std::size_t MemoryBudget::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

bool MemoryBudget::Share::Take(std::uint64_t bytes) {
    // Bytes still held here could keep Reserve waiting on this very share.
    Give();
    if (!budget_.Reserve(bytes)) {
        return false;
    }
    bytes_ = bytes;
    holding_ = true;
    return true;
}

void MemoryBudget::Share::Give() {
    if (holding_) {
        budget_.Release(bytes_);
        holding_ = false;
    }
}

} // namespace vistrelle
