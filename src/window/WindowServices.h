#pragma once

#include "desktop/ShellTools.h"
#include "util/RandomSource.h"
#include "util/YieldHook.h"

#include <QString>
#include <chrono>
#include <functional>

namespace vistrelle {

// What the main window takes from outside. Everything but `shell` has a default.
struct WindowServices {
    // The desktop: special folders, folder dialog, opening the first page. Outlives the window.
    ShellTools* shell = nullptr;

    // Shows a failure to the user; by default a critical message box over the window.
    std::function<void(const QString& message)> showFailure;

    // Ends the program with `status` once a failure has been shown; by default it leaves the
    // application's event loop with that status.
    std::function<void(int status)> endProgram;

    // The draws that shuffle the slides; nullptr for the system's own random numbers.
    // Outlives the window.
    RandomSource* random = nullptr;

    // Called on the run's thread at every page boundary before the run goes on; a test holds a
    // run at a boundary with it.
    std::function<void(YieldPoint)> atPageBoundary;

    // Called on the run's thread at every progress report (before each slide and between the
    // chunks of a copy) before the run goes on; a test slows a copy down with it.
    std::function<void(const RunProgress&)> atProgress;

    // How often at most a run's progress is said to a screen reader.
    std::chrono::milliseconds announceEvery{5000};
};

} // namespace vistrelle
