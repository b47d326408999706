#pragma once

#include "util/Log.h"
#include "util/TextArena.h"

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

private:
    std::mutex mutex_;
    TextArena pending_;
};

} // namespace vistrelle
