/*
 * Runs one build on a QThread and keeps its result or failure; a stop request takes effect at the
 * run's next Yield, which then returns false.
 */
#include "window/BuildRunThread.h"

#include "util/CatchFailure.h"

namespace vistrelle {

BuildRunThread::BuildRunThread(SettingsReader& settings, Log& log, FileTools& files,
                               std::function<void(YieldPoint)> atBoundary, QObject* parent)
    : QThread(parent), settings_(settings), log_(log), files_(files),
      atBoundary_(std::move(atBoundary)) {}

// The running thread uses this object's members, so the destructor waits for it to end.
BuildRunThread::~BuildRunThread() {
    RequestStop();
    wait();
}

bool BuildRunThread::Boundary::Yield(YieldPoint point) {
    if (thread_.atBoundary_) {
        thread_.atBoundary_(point);
    }
    return !thread_.stop_;
}

void BuildRunThread::run() {
    Boundary boundary(*this);
    outcome_.failure =
        CatchFailure([&] { outcome_.result = BuildRun(settings_, log_, boundary, files_).Run(); });
}

} // namespace vistrelle
