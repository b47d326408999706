#pragma once

#include "slideshow/BuildRun.h"
#include "util/Failure.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace vistrelle {

// How a build run on its own thread ended.
struct RunOutcome {
    RunResult result;
    // Set when a step failed; the run stopped there.
    std::optional<Failure> failure;
};

// One build run on a thread of its own, so the window keeps repainting and taking input while
// the run searches, copies and writes. The settings and the log it is given are read and
// written from that thread. A window hears of the end through `atEnd`, called on the run's
// thread as the last thing it does; the window then hands the news on to its own thread (a
// posted message, a queued call) and takes the outcome there.
class BuildRunThread {
public:
    BuildRunThread(SettingsReader& settings, Log& log, FileTools& files,
                   std::function<void(YieldPoint)> atBoundary,
                   std::function<void(const RunProgress&)> atProgress = {},
                   std::function<void()> atEnd = {});
    // A run still going on is asked to stop, and waited for.
    ~BuildRunThread();
    BuildRunThread(const BuildRunThread&) = delete;
    BuildRunThread& operator=(const BuildRunThread&) = delete;

    // Starts the run; once only.
    void Start();

    // The run stops at its next page boundary, or between two chunks of a copy under way
    // (abandoning it). Any thread may ask.
    void RequestStop() { stop_ = true; }

    // Waits until the run's thread has ended; nothing once it has been waited for.
    void Wait();

    // The run's last progress report; all zero before the first. Any thread may ask, and is
    // never kept waiting for the run's thread: while that thread is storing a report (on a
    // busy machine it can lose its processor right then), the asker gets the report it got
    // before, and the new one at its next question.
    RunProgress Progress() const;

    // Valid once the run has ended (atEnd called, or Wait returned).
    RunOutcome Outcome() const;

private:
    class Boundary : public YieldHook {
    public:
        explicit Boundary(BuildRunThread& thread) : thread_(thread) {}
        bool Yield(YieldPoint point) override;
        bool Progress(const RunProgress& progress) override;

    private:
        BuildRunThread& thread_;
    };

    void Run();

    SettingsReader& settings_;
    Log& log_;
    FileTools& files_;
    std::function<void(YieldPoint)> atBoundary_;
    std::function<void(const RunProgress&)> atProgress_;
    std::function<void()> atEnd_;
    std::atomic<bool> stop_{false};
    mutable std::mutex progressMutex_;
    RunProgress progress_;
    // What Progress last returned; taken by askers only, so never held by the run's thread.
    mutable std::mutex readMutex_;
    mutable RunProgress lastRead_;
    mutable std::mutex outcomeMutex_;
    RunOutcome outcome_;
    std::thread thread_;
};

} // namespace vistrelle
