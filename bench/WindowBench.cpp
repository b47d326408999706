// A whole build run in the window, started as a user starts one: the folder fields and check
// boxes are set, "Create slideshow" is clicked, and the program ends when the log shows
// "DONE!". Meanwhile a fine timer measures how long the window's event loop goes without
// getting to it: the longest such stall is what a user would feel as a frozen window.
//
//   QT_QPA_PLATFORM=offscreen vistrelle-bench-window --source DIR --output DIR
//                                                    [--subdirs] [--copy]
//
// Prints "longest-stall-ms N" and "log-lines N"; exits 1 if the run does not end in "DONE!".
// On Linux it also prints how the longest stall was spent: "longest-stall-cpu-ms N" on the
// processor, "longest-stall-waiting-ms N" ready to run but waiting for one and
// "longest-stall-asleep-ms N" neither (waiting on a lock, or on the disk for a page of the
// program: "longest-stall-major-faults N"); "longest-busy-ms N", the most processor time the
// window's thread used between two ticks; and the window's own work per gap as counts,
// "own-work-per-gap A B C D E" (gaps with under 1 ms of it, 1 to 4, 4 to 8, 8 to 16, over 16),
// with "long-gaps N RUN WAIT SLEEP": the gaps over 16 ms and the milliseconds of them spent on
// the processor, waiting for one and asleep, summed.
// On a machine shared with other work, that tells the window's own cost from the machine's. With
// VISTRELLE_BENCH_STALLS=MS set, every stall longer than MS is listed on standard error; with
// VISTRELLE_BENCH_BUSY=MS, every gap in which the window's thread itself worked longer than MS,
// with the log lines it took in meanwhile.

#include "window/LogModel.h"
#include "window/MainWindow.h"
#include "window/QtShellTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

// The calling thread's time on a processor and time spent ready but waiting for one, in ns
// (the kernel's scheduler statistics; zeros where there are none), and how many of its page
// faults had to wait for the disk.
struct ThreadTimes {
    qint64 running = 0;
    qint64 waiting = 0;
    qint64 majorFaults = 0;
};

// The statistics of the thread that made it, read again at every tick without opening the
// files again (the meter's own cost counts as the window's work).
class ThreadStatistics {
public:
    ThreadStatistics()
        : schedstat_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)),
          stat_(::open("/proc/thread-self/stat", O_RDONLY | O_CLOEXEC)) {}
    ~ThreadStatistics() {
        for (const int fd : {schedstat_, stat_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    ThreadStatistics(const ThreadStatistics&) = delete;
    ThreadStatistics& operator=(const ThreadStatistics&) = delete;

    ThreadTimes Read() const {
        ThreadTimes times;
        char line[1024];
        long long running = 0;
        long long waiting = 0;
        if (ReadAll(schedstat_, line, sizeof line) &&
            std::sscanf(line, "%lld %lld", &running, &waiting) == 2) {
            times.running = running;
            times.waiting = waiting;
        }
        // The name in parentheses may hold spaces; the major faults are the tenth field after.
        unsigned long long faults = 0;
        if (ReadAll(stat_, line, sizeof line)) {
            if (const char* rest = std::strrchr(line, ')');
                rest != nullptr &&
                std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %llu", &faults) == 1) {
                times.majorFaults = static_cast<qint64>(faults);
            }
        }
        return times;
    }

private:
    static bool ReadAll(int fd, char* text, std::size_t size) {
        if (fd < 0) {
            return false;
        }
        const ssize_t got = ::pread(fd, text, size - 1, 0);
        if (got <= 0) {
            return false;
        }
        text[got] = '\0';
        return true;
    }

    int schedstat_;
    int stat_;
};

// Gaps between the timer's ticks, less the interval itself: time the loop was busy elsewhere.
class StallMeter : public QObject {
public:
    // `rows` tells how many log lines the window shows.
    StallMeter(int intervalMs, std::function<int()> rows)
        : intervalMs_(intervalMs), rows_(std::move(rows)) {
        if (const char* list = std::getenv("VISTRELLE_BENCH_STALLS")) {
            listAboveNs_ = static_cast<qint64>(std::atof(list) * 1e6);
        }
        if (const char* list = std::getenv("VISTRELLE_BENCH_BUSY")) {
            listBusyAboveNs_ = static_cast<qint64>(std::atof(list) * 1e6);
        }
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(intervalMs);
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    }
    void Start() {
        clock_.start();
        last_ = 0;
        statistics_ = std::make_unique<ThreadStatistics>();
        lastTimes_ = statistics_->Read();
        timer_.start();
    }
    void Stop() {
        Tick();
        timer_.stop();
    }
    double LongestMs() const { return static_cast<double>(longestNs_) / 1e6; }
    // How the longest gap was spent (the whole gap, the interval included).
    double LongestRunningMs() const { return static_cast<double>(longestTimes_.running) / 1e6; }
    double LongestWaitingMs() const { return static_cast<double>(longestTimes_.waiting) / 1e6; }
    double LongestBusyMs() const { return static_cast<double>(longestBusyNs_) / 1e6; }
    // The part of the longest gap (beyond the timer's own interval) its thread was neither on
    // a processor nor waiting for one.
    double LongestAsleepMs() const {
        const qint64 asleep = longestNs_ - longestTimes_.running - longestTimes_.waiting;
        return static_cast<double>(std::max<qint64>(0, asleep)) / 1e6;
    }
    qint64 LongestMajorFaults() const { return longestTimes_.majorFaults; }
    void Report() const {
        std::printf("own-work-per-gap %lld %lld %lld %lld %lld\n", ownWork_[0], ownWork_[1],
                    ownWork_[2], ownWork_[3], ownWork_[4]);
        std::printf("long-gaps %lld %.1f %.1f %.1f\n", longGaps_,
                    static_cast<double>(longGapTimes_.running) / 1e6,
                    static_cast<double>(longGapTimes_.waiting) / 1e6,
                    static_cast<double>(longGapAsleepNs_) / 1e6);
    }

private:
    void Tick() {
        if (!statistics_) {
            return; // not started
        }
        const qint64 now = clock_.nsecsElapsed();
        const qint64 gap = now - last_ - qint64(intervalMs_) * 1000000;
        const ThreadTimes times = statistics_->Read();
        const ThreadTimes spent{times.running - lastTimes_.running,
                                times.waiting - lastTimes_.waiting,
                                times.majorFaults - lastTimes_.majorFaults};
        if (gap > longestNs_) {
            longestNs_ = gap;
            longestTimes_ = spent;
        }
        longestBusyNs_ = std::max(longestBusyNs_, spent.running);
        const qint64 ownMs = spent.running / 1000000;
        ++ownWork_[ownMs < 1 ? 0 : ownMs < 4 ? 1 : ownMs < 8 ? 2 : ownMs < 16 ? 3 : 4];
        if (gap > kFrameNs) {
            ++longGaps_;
            longGapTimes_.running += spent.running;
            longGapTimes_.waiting += spent.waiting;
            longGapAsleepNs_ += std::max<qint64>(0, gap - spent.running - spent.waiting);
        }
        if (listAboveNs_ > 0 && gap > listAboveNs_) {
            std::fprintf(stderr,
                         "stall %.1f ms at %.3f s: %.1f ms running, %.1f ms waiting, %lld major "
                         "page faults\n",
                         static_cast<double>(gap) / 1e6, static_cast<double>(now) / 1e9,
                         static_cast<double>(spent.running) / 1e6,
                         static_cast<double>(spent.waiting) / 1e6,
                         static_cast<long long>(spent.majorFaults));
        }
        const int rows = rows_();
        if (listBusyAboveNs_ > 0 && spent.running > listBusyAboveNs_) {
            std::fprintf(stderr, "busy %.1f ms at %.3f s (gap %.1f ms): %d log lines taken in\n",
                         static_cast<double>(spent.running) / 1e6, static_cast<double>(now) / 1e9,
                         static_cast<double>(gap) / 1e6, rows - lastRows_);
        }
        last_ = now;
        lastTimes_ = times;
        lastRows_ = rows;
    }

    static constexpr qint64 kFrameNs = 16 * 1000000;
    int intervalMs_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longestNs_ = 0;
    qint64 listAboveNs_ = 0;
    qint64 longestBusyNs_ = 0;
    qint64 listBusyAboveNs_ = 0;
    std::function<int()> rows_;
    int lastRows_ = 0;
    std::unique_ptr<ThreadStatistics> statistics_; // the window's thread's, made in Start
    ThreadTimes lastTimes_;
    ThreadTimes longestTimes_;
    long long ownWork_[5] = {};
    long long longGaps_ = 0;
    ThreadTimes longGapTimes_;
    qint64 longGapAsleepNs_ = 0;
};

int Usage() {
    std::fprintf(stderr, "usage: vistrelle-bench-window --source DIR --output DIR [--subdirs] "
                         "[--copy]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString source;
    QString output;
    bool subdirs = false;
    bool copy = false;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--source") == 0 && k + 1 < argc) {
            source = QString::fromLocal8Bit(argv[++k]);
        } else if (std::strcmp(argv[k], "--output") == 0 && k + 1 < argc) {
            output = QString::fromLocal8Bit(argv[++k]);
        } else if (std::strcmp(argv[k], "--subdirs") == 0) {
            subdirs = true;
        } else if (std::strcmp(argv[k], "--copy") == 0) {
            copy = true;
        } else {
            return Usage();
        }
    }
    if (source.isEmpty() || output.isEmpty()) {
        return Usage();
    }

    vistrelle::QtShellTools shell;
    vistrelle::WindowServices services;
    services.shell = &shell;
    int failed = 0;
    services.showFailure = [&](const QString& message) {
        std::fprintf(stderr, "vistrelle-bench-window: %s\n", message.toLocal8Bit().constData());
    };
    services.endProgram = [&](int status) {
        failed = status;
        QCoreApplication::exit(status);
    };
    vistrelle::MainWindow window(services);
    const vistrelle::FormControls& controls = window.Controls();
    controls.Text1->setText(source);
    controls.Text2->setText(output);
    controls.chkSubdirs->setChecked(subdirs);
    controls.chkCopyImages->setChecked(copy);
    window.show();

    StallMeter meter(2, [&window] { return window.LogLines().rowCount(); });
    bool done = false;
    QObject::connect(&window, &vistrelle::MainWindow::runFinished, &app, [&] {
        meter.Stop();
        const auto& lines = window.LogLines();
        done = lines.rowCount() > 0 && lines.Line(0) == QStringLiteral("DONE!");
        QCoreApplication::exit(done ? 0 : 1);
    });
    // Click once the window has been shown and painted, as a user would: its first paint
    // (fonts, styles, every control) is no part of a run.
    qint64 clickNs = 0;
    QTimer::singleShot(0, &window, [&] {
        window.repaint();
        QCoreApplication::processEvents();
        meter.Start();
        QElapsedTimer click;
        click.start();
        controls.Command2->click();
        clickNs = click.nsecsElapsed();
    });
    const int status = QApplication::exec();

    std::printf("click-ms %.1f\n", static_cast<double>(clickNs) / 1e6);
    std::printf("longest-stall-ms %.1f\n", meter.LongestMs());
    std::printf("longest-stall-cpu-ms %.1f\n", meter.LongestRunningMs());
    std::printf("longest-stall-waiting-ms %.1f\n", meter.LongestWaitingMs());
    std::printf("longest-stall-asleep-ms %.1f\n", meter.LongestAsleepMs());
    std::printf("longest-stall-major-faults %lld\n",
                static_cast<long long>(meter.LongestMajorFaults()));
    std::printf("longest-busy-ms %.1f\n", meter.LongestBusyMs());
    meter.Report();
    std::printf("log-lines %d\n", window.LogLines().rowCount());
    if (failed != 0 || !done) {
        std::fprintf(stderr, "vistrelle-bench-window: the run did not end in \"DONE!\"\n");
        return 1;
    }
    return status;
}
