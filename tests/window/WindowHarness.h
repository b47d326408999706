#pragma once

#include "FakeShell.h"
#include "window/MainWindow.h"

#include <QSemaphore>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vistrelle::test {

// Holds a run on its own thread at one page boundary (counted from 1 over all boundaries of
// the run) until the test lets it go on.
class BoundaryGate {
public:
    ~BoundaryGate() { Open(); }

    // Counts from now: 1 is the next boundary any run reaches.
    void HoldAt(int boundary) {
        count_ = 0;
        holdAt_ = boundary;
    }
    // On the run's thread.
    void Reach(YieldPoint point);
    // Waits until the run is held; false if it never came.
    bool WaitUntilHeld();
    void Release() { proceed_.release(); }
    // Lets every boundary pass from now on, including one that is being held.
    void Open();

private:
    std::atomic<int> holdAt_{0};
    std::atomic<int> count_{0};
    std::atomic<bool> open_{false};
    QSemaphore reached_;
    QSemaphore proceed_;
};

// The main window with a fake desktop, a recorded failure path and a gate for its runs. What
// the failure path does is recorded in order as "message: <text>" and "exit <status>".
struct WindowHarness {
    FakeShell shell;
    BoundaryGate gate;
    std::vector<std::string> ending;
    // Called on the run's thread at every progress report, when set before Open.
    std::function<void(const RunProgress&)> progress;
    // How often at most a run's progress is said to a screen reader, when set before Open.
    std::chrono::milliseconds announceEvery{5000};
    std::unique_ptr<MainWindow> window;

    WindowHarness();
    ~WindowHarness();

    // Creates the window (and so runs Form_Load).
    MainWindow& Open();

    std::string Handle() const;
    // List1's lines, top first.
    std::vector<std::string> Lines() const;
    QString Tag() const;
};

} // namespace vistrelle::test
