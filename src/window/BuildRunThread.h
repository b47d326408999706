#pragma once

#include "slideshow/BuildRun.h"
#include "util/Failure.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace vistrelle {

// How a build run on its own thread ended.
struct RunOutcome {
    RunResult result;
    // Set when a step failed; the run stopped there.
    std::optional<Failure> failure;
};

// One build run on a thread of its own, so the window keeps repainting and taking input while
// the run searches, copies and writes. The settings and the log it is given are read and
// written from that thread.
class BuildRunThread : public QThread {
    Q_OBJECT
public:
    BuildRunThread(SettingsReader& settings, Log& log, FileTools& files,
                   std::function<void(YieldPoint)> atBoundary,
                   std::function<void(const RunProgress&)> atProgress = {},
                   QObject* parent = nullptr);
    ~BuildRunThread() override;

    // The run stops at its next page boundary, or between two chunks of a copy under way
    // (abandoning it). Any thread may ask.
    void RequestStop() { stop_ = true; }

    // The run's last progress report; all zero before the first. Any thread may ask.
    RunProgress Progress() const;

    // Valid once the thread has finished.
    RunOutcome Outcome() const;

protected:
    void run() override;

private:
    class Boundary : public YieldHook {
    public:
        explicit Boundary(BuildRunThread& thread) : thread_(thread) {}
        bool Yield(YieldPoint point) override;
        bool Progress(const RunProgress& progress) override;

    private:
        BuildRunThread& thread_;
    };

    SettingsReader& settings_;
    Log& log_;
    FileTools& files_;
    std::function<void(YieldPoint)> atBoundary_;
    std::function<void(const RunProgress&)> atProgress_;
    std::atomic<bool> stop_{false};
    mutable std::mutex progressMutex_;
    RunProgress progress_;
    // Handed over under a lock of our own rather than relying on QThread::wait() alone: the
    // hand-over is then plainly ordered for anyone reading the code, and for ThreadSanitizer,
    // which cannot see into Qt's own waiting.
    mutable std::mutex outcomeMutex_;
    RunOutcome outcome_;
};

} // namespace vistrelle
