#pragma once

#include "util/Log.h"
#include "util/TextArena.h"

#include <atomic>
#include <mutex>
#include <string>

namespace vistrelle {

// The run's log as the run's thread writes it: lines wait here until the window's thread takes
// them, all at once, to show them. They wait end to end in one arena, so a line costs no heap
// allocation of its own on the run's thread.
class LogFeed : public Log {
public:
    void Insert(const std::string& line) override;

    // Every line inserted since the last call, oldest first.
    TextArena Take();
    // The same, unless the run's thread is adding a line at this moment: then none, at once.
    // The window asks once a frame and must never wait for the run's thread, which on a busy
    // machine can lose its processor while it holds the lock; the lines come a frame later.
    TextArena TakeIfFree();

    // Takes back lines the window has shown, at once, so that their memory is freed on the
    // run's thread, which made it, the next time it adds a line. Memory freed on another thread
    // goes back under the lock of the heap it came from, and the run's thread can hold that
    // lock while it waits for a processor: the window would wait with it.
    void GiveBack(TextArena lines);

    LogFeed() = default;
    ~LogFeed() override;
    LogFeed(const LogFeed&) = delete;
    LogFeed& operator=(const LogFeed&) = delete;

private:
    struct Shown {
        TextArena lines;
        Shown* next = nullptr;
    };
    static void Free(Shown* shown);

    std::mutex mutex_;
    TextArena pending_;
    // Given back and not yet freed, newest first; pushed and taken without a lock.
    std::atomic<Shown*> shown_{nullptr};
};

} // namespace vistrelle
