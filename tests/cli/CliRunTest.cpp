// The command-line run's failure path: whatever a step throws, the tool ends with exit status
// 1 and one message, after the log lines written before it.

#include "cli/CliRun.h"

#include "support/TempDir.h"
#include "util/Failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace vistrelle {
namespace {

using test::TempDir;

// The shuffle's first draw does what the test says.
class FaultyRandom : public RandomSource {
public:
    explicit FaultyRandom(std::function<void()> fault) : fault_(std::move(fault)) {}
    // Runs the fault before giving a number. The faults in this file all throw, so the draw is
    // never finished; one that returned would give the lower bound, which is a valid draw.
    std::int32_t RandomNumber(std::int32_t lower, std::int32_t) override {
        fault_();
        return lower;
    }

private:
    std::function<void()> fault_;
};

// Reads a temporary file from its start, although the run has just written to it. Rewinding is
// required between writing and reading the same stream. Appending by count keeps zero bytes in the
// text.
std::string Contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, got);
    }
    return text;
}

// Checks how three kinds of exception become a message. Lack of memory is reported as ENOMEM with
// the system's own description, another standard exception as number 0 with its what() text, and a
// Failure with the number and text it carries.
TEST(CliRunTest, EveryKindOfFailureEndsWithStatusOneAndOneMessage) {
    const struct {
        const char* what;
        std::function<void()> fault;
        std::string message;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); },
         "vistrelle-cli: Error " + std::to_string(ENOMEM) + ": " + std::strerror(ENOMEM) + "\n"},
        {"another exception", [] { throw std::length_error("vector too long"); },
         "vistrelle-cli: Error 0: vector too long\n"},
        {"the program's own", [] { throw Failure(ERANGE, "Subscript out of range"); },
         "vistrelle-cli: Error " + std::to_string(ERANGE) + ": Subscript out of range\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Two pictures give the shuffle something to rearrange, so that a number is drawn and the
        // fault gets its turn.
        dir.Write("src/a.jpg");
        dir.Write("src/b.jpg");
        const ParseResult parsed = ParseCliOptions(
            {"--source", dir / "src", "--output", dir / "out", "--shuffle"}, "", "");
        ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        // Has to be an ASSERT: the run and Contents would otherwise work on a null stream.
        ASSERT_TRUE(out != nullptr && err != nullptr);
        FaultyRandom random(c.fault);
        FileTools files(random);

        EXPECT_EQ(RunCli(*parsed.options, out, err, files), 1) << c.what;
        EXPECT_EQ(Contents(err), c.message) << c.what;
        // The search was logged before the shuffle failed; nothing after it was done.
        const std::string log = Contents(out);
        EXPECT_NE(log.find("Found 2 files.\n"), std::string::npos) << c.what;
        EXPECT_EQ(log.find("DONE!"), std::string::npos) << c.what;
        // The shuffle comes before the first page is written, so a failure there must leave the
        // output folder without files.
        EXPECT_TRUE(test::ListFolder(dir / "out").empty()) << c.what;
        std::fclose(out);
        std::fclose(err);
    }
}

// Makes the same show twice, and only the exit status and standard error may differ. Without
// "--strict" the broken picture is merely logged; with it the run still finishes, then returns 1
// and prints the number of such files.
TEST(CliRunTest, AFileThatCannotBeMadeWebReadyFailsTheRunOnlyWhenStrict) {
    for (const bool strict : {false, true}) {
        TempDir dir;
        // The smallest GIF: one transparent pixel, shown as it is.
        dir.Write("src/a.gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff"
                                           "\xff\x21\xf9\x04\x01\x00\x00\x00\x00\x2c\x00\x00"
                                           "\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                                           43));
        // Only the ending says HEIC. The 300 letters hold no picture, so converting them has to
        // fail. The file is found without "--modern-formats", because "--web-ready" includes HEIC
        // in the search.
        dir.Write("src/broken.heic", std::string(300, 'x'));
        std::vector<std::string> arguments = {"--source", dir / "src", "--output", dir / "out",
                                              "--web-ready"};
        if (strict) {
            arguments.push_back("--strict");
        }
        const ParseResult parsed = ParseCliOptions(arguments, "", "");
        ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_TRUE(out != nullptr && err != nullptr);
        FileTools files;

        EXPECT_EQ(RunCli(*parsed.options, out, err, files), strict ? 1 : 0);
        EXPECT_EQ(Contents(err),
                  strict ? "vistrelle-cli: 1 file could not be made web-ready\n" : "");
        // The whole show was made first, the broken file's slide showing the original.
        const std::string log = Contents(out);
        // The search ends at the opening bracket, so the reason given there is left open.
        EXPECT_NE(log.find("broken.heic could not be made web-ready ("), std::string::npos);
        EXPECT_NE(log.find("DONE!"), std::string::npos);
        EXPECT_EQ(log.find("a.gif could not"), std::string::npos);
        // Two slides take show0.html and show1.html, so show2.html is the closing page and proves
        // the show is complete.
        EXPECT_TRUE(test::Exists(dir / "out/show2.html"));
        std::fclose(out);
        std::fclose(err);
    }
}

} // namespace
} // namespace vistrelle
