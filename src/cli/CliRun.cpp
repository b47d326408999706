#include "cli/CliRun.h"

#include "slideshow/BuildRun.h"
#include "util/CatchFailure.h"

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

class StreamLog : public Log {
public:
    StreamLog(std::FILE* out, bool quiet) : out_(out), quiet_(quiet) {}
    void Insert(const std::string& line) override {
        if (!quiet_) {
            std::fwrite(line.data(), 1, line.size(), out_);
            std::fputc('\n', out_);
        }
    }

private:
    std::FILE* out_;
    bool quiet_;
};

// Nothing to repaint and nobody to stop the run.
class NoYield : public YieldHook {
public:
    bool Yield(YieldPoint) override { return true; }
};

} // namespace

int RunCli(const CliOptions& options, std::FILE* out, std::FILE* err) {
    FileTools files;
    return RunCli(options, out, err, files);
}

int RunCli(const CliOptions& options, std::FILE* out, std::FILE* err, FileTools& files) {
    FixedSettings settings(options);
    StreamLog log(out, options.quiet);
    NoYield yield;
    const auto failure = CatchFailure([&] { BuildRun(settings, log, yield, files).Run(); });
    // The log lines come before the message, as they happened.
    std::fflush(out);
    if (failure) {
        std::fprintf(err, "vistrelle-cli: %s\n", failure->what());
        return 1;
    }
    return 0;
}

} // namespace vistrelle
