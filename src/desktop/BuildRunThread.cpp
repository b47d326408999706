/*
 * Runs a build on its own thread and carries its progress and outcome across to other threads. The
 * build calls back into Boundary, which stores progress under a mutex, calls the owner's callbacks
 * and returns false once a stop was requested. Run stores the outcome before it calls atEnd_, so
 * that callback can already read it.
 */
#include "desktop/BuildRunThread.h"

#include "util/CatchFailure.h"

namespace vistrelle {

BuildRunThread::BuildRunThread(SettingsReader& settings, Log& log, FileTools& files,
                               std::function<void(YieldPoint)> atBoundary,
                               std::function<void(const RunProgress&)> atProgress,
                               std::function<void()> atEnd)
    : settings_(settings), log_(log), files_(files), atBoundary_(std::move(atBoundary)),
      atProgress_(std::move(atProgress)), atEnd_(std::move(atEnd)) {}

BuildRunThread::~BuildRunThread() {
    // The stop comes first, or the join would last as long as the whole run. Destroying a thread
    // still joinable would end the program.
    RequestStop();
    Wait();
}

void BuildRunThread::Start() {
    thread_ = std::thread([this] { Run(); });
}

// Not to be called from atEnd_ or the other callbacks: they run on this very thread, which cannot
// join itself.
void BuildRunThread::Wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool BuildRunThread::Boundary::Yield(YieldPoint point) {
    if (point == YieldPoint::AfterPage) {
        // One more page written; the next report comes only before the next slide.
        const std::lock_guard<std::mutex> lock(thread_.progressMutex_);
        thread_.progress_ = RunProgress{thread_.progress_.slide + 1, thread_.progress_.count};
    }
    if (thread_.atBoundary_) {
        thread_.atBoundary_(point);
    }
    return !thread_.stop_;
}

bool BuildRunThread::Boundary::Progress(const RunProgress& progress) {
    {
        const std::lock_guard<std::mutex> lock(thread_.progressMutex_);
        thread_.progress_ = progress;
    }
    // progressMutex_ is released by now, so the callback may itself ask for
    // BuildRunThread::Progress.
    if (thread_.atProgress_) {
        thread_.atProgress_(progress);
    }
    return !thread_.stop_;
}

RunProgress BuildRunThread::Progress() const {
    const std::lock_guard<std::mutex> reading(readMutex_);
    // If the try fails, lastRead_ is returned unchanged: an asker that last got slide 5 gets 5
    // again while 6 is being stored.
    const std::unique_lock<std::mutex> lock(progressMutex_, std::try_to_lock);
    if (lock.owns_lock()) {
        lastRead_ = progress_;
    }
    return lastRead_;
}

RunOutcome BuildRunThread::Outcome() const {
    const std::lock_guard<std::mutex> lock(outcomeMutex_);
    return outcome_;
}

void BuildRunThread::Run() {
    Boundary boundary(*this);
    RunOutcome outcome;
    outcome.failure =
        CatchFailure([&] { outcome.result = BuildRun(settings_, log_, boundary, files_).Run(); });
    {
        const std::lock_guard<std::mutex> lock(outcomeMutex_);
        outcome_ = std::move(outcome);
    }
    if (atEnd_) {
        atEnd_();
    }
}

} // namespace vistrelle
