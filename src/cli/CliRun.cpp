#include "cli/CliRun.h"

#include "cli/CliCheck.h"
#include "cli/PacedStream.h"
#include "cli/TerminalText.h"
#include "desktop/OpenWithDesktop.h"
#include "platform/Platform.h"
#include "slideshow/BuildRun.h"
#include "util/CatchFailure.h"
#include "util/FieldText.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

namespace vistrelle {

namespace {

class FixedSettings : public SettingsReader {
public:
    explicit FixedSettings(const CliOptions& options) : options_(options) {}
    int Value(CheckBox box) override { return options_.checks.at(box) ? 1 : 0; }
    std::string Text(TextField field) override { return options_.texts.at(field); }
    int MediaSizeIndex() override { return options_.mediaSize; }

private:
    const CliOptions& options_;
};

// Log lines to a stream, each reaching its reader within a fraction of a second however the
// stream is buffered. A line that cannot be written is remembered, so the run can stop at its
// next page boundary and the tool can say so, instead of going on unseen.
class StreamLog : public Log {
public:
    StreamLog(std::FILE* out, bool quiet)
        : stream_(out, kLogDelay), quiet_(quiet), terminal_(!quiet && platform::IsTerminal(out)) {}

    void Insert(const std::string& line) override {
        if (quiet_) {
            return;
        }
        const std::string shown = terminal_ ? EscapeForTerminal(line) : std::string();
        const std::string& text = terminal_ ? shown : line;
        stream_.Write(text + '\n');
    }

    // Whether everything printed so far has reached the stream's file; the first error number
    // otherwise.
    int Flush() { return quiet_ ? 0 : stream_.Flush(); }

    int error() const { return stream_.error(); }

private:
    // Long enough that a million lines go out in whole buffers, short enough that a person
    // watching `| tee` sees each line as it happens.
    static constexpr std::chrono::milliseconds kLogDelay{100};

    PacedStream stream_;
    bool quiet_;
    bool terminal_;
};

// What stops the run from outside: Ctrl+C or SIGTERM, as closing the window stops the
// window's run, and a log that cannot be written.
class LogWatch : public YieldHook {
public:
    explicit LogWatch(const StreamLog& log) : log_(log) {}
    bool Yield(YieldPoint) override { return GoOn(); }
    bool Progress(const RunProgress&) override { return GoOn(); }
    bool GoOn() const { return log_.error() == 0 && platform::StopSignal() == 0; }

private:
    const StreamLog& log_;
};

// What a run that stopped early left, for its message. A check makes nothing, so its message
// must not suggest a slideshow was made.
const char* HowFarItGot(const CliOptions& options, const RunResult& result) {
    if (options.check) {
        return "the check's report is incomplete, and a check changes nothing on disk";
    }
    if (result.completed) {
        return "the slideshow was made in full";
    }
    return result.firstPagePath.empty()
               ? "the run stopped before its first slide, and no page was changed"
               : "the run stopped at a page boundary, and its last page is the closing page";
}

// After a show is made: --open hands its first page to the desktop; otherwise a person at a
// terminal is told which page that is (show0.html, show00.html, ...). A pipe or a file gets
// nothing more than the log. The process's exit status.
int ShowTheWay(const CliOptions& options, const RunResult& result, std::FILE* err) {
    if (!result.completed || result.firstPagePath.empty()) {
        return 0; // --check, or a show of its closing page alone
    }
    const bool terminal = platform::IsTerminal(err);
    const std::string page =
        terminal ? EscapeForTerminal(result.firstPagePath) : result.firstPagePath;
    if (options.open) {
        if (const std::string why = OpenWithDesktop(result.firstPagePath); !why.empty()) {
            platform::WriteText(err,
                                "vistrelle-cli: " + page + " could not be opened: " + why + "\n");
            return 1;
        }
        return 0;
    }
    if (terminal && !options.quiet) {
        platform::WriteText(err, "To watch the show, open " + page +
                                     " in a browser (or run with --open).\n");
    }
    return 0;
}

} // namespace

int RunCli(const CliOptions& options, std::FILE* out, std::FILE* err, int outError) {
    FileTools files;
    return RunCli(options, out, err, files, outError);
}

int RunCli(const CliOptions& given, std::FILE* out, std::FILE* err, FileTools& files,
           int outError) {
    if (outError != 0 && !given.quiet) {
        // Nothing to show the run on: better to change nothing on disk.
        platform::WriteText(err, "vistrelle-cli: standard output cannot be written: Error " +
                                     std::to_string(outError) + ": " + std::strerror(outError) +
                                     "\n");
        return 1;
    }
    StreamLog log(out, given.quiet);
    LogWatch watch(log);
    RunResult result;
    const auto failure = CatchFailure([&] {
        // Pages name their pictures by these folders, and a browser would read a relative
        // path against the page's own folder.
        CliOptions options = given;
        for (const auto field : {TextField::Text1, TextField::Text2}) {
            std::string& folder = options.texts[field];
            folder = platform::AbsolutePath(std::string(TrimSpaces(folder)));
        }
        FixedSettings settings(options);
        if (options.check) {
            RunCheck(settings, log, watch);
            result.completed = true;
            return;
        }
        const PageFormat format = options.classicPages ? PageFormat::Classic : PageFormat::Today;
        result = BuildRun(settings, log, watch, files, format).Run();
    });
    // The log lines come before the message, as they happened.
    const int logError = log.Flush();
    const int signal = platform::StopSignal();
    if (failure) {
        // The message names a path, whose bytes must not drive a terminal either.
        const std::string message = platform::IsTerminal(err) ? EscapeForTerminal(failure->what())
                                                              : std::string(failure->what());
        platform::WriteText(err, "vistrelle-cli: " + message + "\n");
        return 1;
    }
    if (signal != 0 && logError == 0) {
        platform::WriteText(
            err, std::string("vistrelle-cli: stopped by ") +
                     (signal == SIGINT ? "an interrupt (SIGINT)" : "a request to end (SIGTERM)") +
                     "; " + HowFarItGot(given, result) + "\n");
        return 128 + signal;
    }
    if (logError != 0) {
        platform::WriteText(err, "vistrelle-cli: the log could not be written to standard "
                                 "output: Error " +
                                     std::to_string(logError) + ": " + std::strerror(logError) +
                                     "; " + HowFarItGot(given, result) + "\n");
        return 1;
    }
    if (given.strict && result.notWebReady > 0) {
        std::fprintf(err, "vistrelle-cli: %zu %s could not be made web-ready\n", result.notWebReady,
                     result.notWebReady == 1 ? "file" : "files");
        return 1;
    }
    return ShowTheWay(given, result, err);
}

} // namespace vistrelle
