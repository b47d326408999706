/*
 * Runs a main window on a fake shell and lets a test stop a run between pages. The window's
 * callbacks record failures and exit codes in one list and pass page boundaries to the gate, which
 * signals the test on one semaphore and blocks on another. Open must come before Handle, Lines or
 * Tag, which dereference the window.
 */
#include "WindowHarness.h"

#include "window/LogModel.h"

#include <QPushButton>

namespace vistrelle::test {

void BoundaryGate::Reach(YieldPoint) {
    // Equality gives one hold per HoldAt: after HoldAt(2), call 1 passes, call 2 blocks, call 3
    // passes.
    if (++count_ == holdAt_ && !open_) {
        reached_.release();
        proceed_.acquire();
    }
}

bool BoundaryGate::WaitUntilHeld() {
    // Generous: a run over three files reaches its boundary at once; this only keeps a
    // broken run from hanging the test.
    return reached_.tryAcquire(1, 60000);
}

void BoundaryGate::Open() {
    open_ = true;
    // Wakes a thread already blocked in Reach, which the flag alone would not do.
    proceed_.release(1000);
}

WindowHarness::WindowHarness() {
    shell.folders[39] = "/home/ann/Pictures";
    shell.folders[16] = "/home/ann/Desktop";
}

WindowHarness::~WindowHarness() {
    // Frees a held run before the window goes, while the members its callbacks use still exist.
    gate.Open();
    window.reset();
}

MainWindow& WindowHarness::Open() {
    WindowServices services;
    services.shell = &shell;
    services.showFailure = [this](const QString& text) {
        ending.push_back("message: " + text.toStdString());
    };
    services.endProgram = [this](int status) {
        ending.push_back("exit " + std::to_string(status));
    };
    services.atPageBoundary = [this](YieldPoint point) { gate.Reach(point); };
    services.atProgress = [this](const RunProgress& report) {
        if (progress) {
            progress(report);
        }
    };
    services.announceEvery = announceEvery;
    window = std::make_unique<MainWindow>(services);
    return *window;
}

std::string WindowHarness::Handle() const {
    return std::to_string(window->winId());
}

std::vector<std::string> WindowHarness::Lines() const {
    std::vector<std::string> lines;
    const LogModel& log = window->LogLines();
    for (int row = 0; row < log.rowCount(); ++row) {
        lines.push_back(log.Line(row).toStdString());
    }
    return lines;
}

QString WindowHarness::Tag() const {
    return window->Controls().cmdStart->property("Tag").toString();
}

} // namespace vistrelle::test
