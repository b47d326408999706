/*
 * Shared callers are counted and a lone caller sets a flag, both under one mutex. Both kinds of
 * waiter sleep on one condition variable, so leaving or finishing alone wakes them all.
 */
#include "convert/CallGate.h"

namespace vistrelle {

void CallGate::Shared::Enter() {
    if (in_) {
        return;
    }
    std::unique_lock lock(gate_.mutex_);
    gate_.changed_.wait(lock, [&] { return !gate_.alone_ && gate_.waitingAlone_ == 0; });
    ++gate_.in_;
    in_ = true;
}

void CallGate::Shared::Leave() {
    if (!in_) {
        return;
    }
    {
        std::lock_guard lock(gate_.mutex_);
        --gate_.in_;
        in_ = false;
    }
    gate_.changed_.notify_all();
}

void CallGate::Alone(Shared& mine, const std::function<void()>& calls) {
    // The wait below needs in_ to reach 0, which the caller's own share would prevent forever.
    mine.Leave();
    {
        std::unique_lock lock(mutex_);
        ++waitingAlone_;
        changed_.wait(lock, [&] { return in_ == 0 && !alone_; });
        // No wake-up is needed here: alone_ goes up under the same lock.
        --waitingAlone_;
        alone_ = true;
    }
    {
        // Lets the others in again even when `calls` throws (out of memory).
        struct Done {
            CallGate& gate;
            ~Done() {
                {
                    std::lock_guard lock(gate.mutex_);
                    gate.alone_ = false;
                }
                gate.changed_.notify_all();
            }
        } done{*this};
        calls();
    }
    mine.Enter();
}

} // namespace vistrelle
