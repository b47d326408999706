// The POSIX side of CatchStopSignals and StopSignal (platform/Platform.h).

#include "platform/Platform.h"

#include <atomic>
#include <csignal>
#include <pthread.h>

namespace vistrelle::platform {

namespace {

std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

extern "C" void KeepStopSignal(int number) {
    // The first one counts: a second Ctrl+C while the run finishes its page changes nothing.
    int none = 0;
    stopSignal.compare_exchange_strong(none, number);
}

} // namespace

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = KeepStopSignal;
    sigemptyset(&action.sa_mask);
    // Calls under way go on: the run looks at the signal where a page ends, or between two
    // chunks of a copy.
    action.sa_flags = SA_RESTART;
    sigset_t stops;
    sigemptyset(&stops);
    for (const int number : {SIGINT, SIGTERM}) {
        ::sigaction(number, &action, nullptr);
        sigaddset(&stops, number);
    }
    // A stop that came while the starting process held them back (its parent's mask is
    // inherited) is taken now, and later ones as they come.
    ::pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}

int StopSignal() {
    return stopSignal.load();
}

} // namespace vistrelle::platform
