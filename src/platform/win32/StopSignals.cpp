// The Windows side of CatchStopSignals and StopSignal (platform/Platform.h): the console's
// control events stand for the signals.

#include "platform/Platform.h"

#include <atomic>
#include <csignal>
#include <windows.h>

namespace vistrelle::platform {

namespace {

std::atomic<int> stopSignal{0};

BOOL WINAPI KeepStopEvent(DWORD event) {
    int none = 0;
    stopSignal.compare_exchange_strong(none, event == CTRL_C_EVENT ? SIGINT : SIGTERM);
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        // A closing console or session ends the process once this returns (or after five
        // seconds): the time goes to the run, which ends the process itself at its next page.
        ::Sleep(4500);
    }
    return TRUE;
}

} // namespace

void CatchStopSignals() {
    ::SetConsoleCtrlHandler(KeepStopEvent, TRUE);
}

int StopSignal() {
    return stopSignal.load();
}

} // namespace vistrelle::platform
