#include "window/BuildRunThread.h"

#include <cerrno>
#include <new>

namespace vistrelle {

BuildRunThread::BuildRunThread(SettingsReader& settings, Log& log, FileTools& files,
                               std::function<void(YieldPoint)> atBoundary, QObject* parent)
    : QThread(parent), settings_(settings), log_(log), files_(files),
      atBoundary_(std::move(atBoundary)) {}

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
    try {
        outcome_.result = BuildRun(settings_, log_, boundary, files_).Run();
    } catch (const Failure& failure) {
        outcome_.failure = failure;
    } catch (const std::bad_alloc&) {
        outcome_.failure = Failure::FromErrno(ENOMEM, {});
    } catch (const std::exception& error) {
        // Nothing below the run should throw anything else; if it does, it still ends the
        // program the way every failure does rather than tearing the thread down.
        outcome_.failure = Failure(0, error.what());
    }
}

} // namespace vistrelle
