#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace vistrelle {

// Lets many threads call into a library at once, and one of them make a call with no other
// call under way: for a library that keeps state for the whole process (libvips' error text),
// which is only read sound when nothing else can add to it meanwhile. A thread waiting to be
// alone goes first: no one else comes in until it has had its turn.
class CallGate {
public:
    // Held around a thread's calls into the library.
    class Shared {
    public:
        explicit Shared(CallGate& gate) : gate_(gate) { Enter(); }
        ~Shared() { Leave(); }
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;
        // Left while the thread waits for something else (memory), so that no one waiting to be
        // alone waits on it, and entered again after.
        void Enter();
        void Leave();

    private:
        CallGate& gate_;
        bool in_ = false;
    };

    // Runs `calls` once every other thread has left, and lets no one in until it returns.
    // `mine`, the caller's own share, is left meanwhile and held again after.
    void Alone(Shared& mine, const std::function<void()>& calls);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned in_ = 0;
    unsigned waitingAlone_ = 0;
    bool alone_ = false;
};

} // namespace vistrelle
