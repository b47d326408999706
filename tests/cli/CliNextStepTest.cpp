// What the command-line tool tells a person after the log, and how the log reaches them: the
// first page to open on a terminal, --open handing it to the desktop, and each log line
// arriving in a pipe while the run is still going.

#include "ToolInShell.h"
#include "support/TempDir.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrelle {
namespace {

using test::Outcome;
using test::Quoted;
using test::ReadFile;
using test::RunTool;
using test::TempDir;

// Far longer than anything here takes on a loaded machine: only a line that never comes
// reaches it.
constexpr auto kGenerousLimit = std::chrono::seconds(120);

std::string Numbered(int k) {
    return (k < 10 ? "a0" : "a") + std::to_string(k) + ".jpg";
}

// A program of the test's own, found on PATH before the system's.
void WriteProgram(const TempDir& dir, const std::string& name, const std::string& script) {
    const std::string path = dir.Write("bin/" + name, "#!/bin/sh\n" + script);
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}

// Reads `fd` until `text` has come, up to the limit; what came.
std::string ReadUntil(int fd, const std::string& text) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + kGenerousLimit;
    while (got.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t read = ::read(fd, buffer, sizeof buffer);
        if (read == 0 || (read < 0 && errno != EAGAIN && errno != EINTR)) {
            break; // the writer has gone
        }
        if (read > 0) {
            got.append(buffer, static_cast<std::size_t>(read));
        }
    }
    return got;
}

TEST(CliNextStepTest, OnATerminalStandardErrorNamesTheFirstPage) {
    if (std::system("command -v script >/dev/null") != 0) {
        GTEST_SKIP() << "script (util-linux) is needed to give the tool a terminal";
    }
    const struct {
        int files;
        const char* first;
    } cases[] = {{3, "show0.html"}, {12, "show00.html"}};
    for (const auto& c : cases) {
        TempDir dir;
        for (int k = 0; k < c.files; ++k) {
            dir.Write("src/" + Numbered(k));
        }
        const std::vector<std::string> arguments = {"--source", dir / "src", "--output",
                                                    dir / "out"};
        std::string command = Quoted(VISTRELLE_CLI_PATH);
        for (const auto& argument : arguments) {
            command += " " + Quoted(argument);
        }
        const std::string script = "script -qec " + Quoted(command) + " " +
                                   Quoted(dir / "tty.txt") + " </dev/null >/dev/null 2>&1";
        ASSERT_EQ(std::system(script.c_str()), 0);
        const std::string shown = ReadFile(dir / "tty.txt");
        const std::string hint = "DONE!\r\nTo watch the show, open " + dir / "out/" + c.first +
                                 " in a browser (or run with --open).\r\n";
        EXPECT_NE(shown.find(hint), std::string::npos) << shown;

        // Into a pipe, standard error stays as quiet as the log is exact.
        const Outcome piped = RunTool(arguments, dir);
        EXPECT_EQ(piped.status, 0);
        EXPECT_EQ(piped.err, "");
    }
}

TEST(CliNextStepTest, OpenHandsTheFirstPageToTheDesktopAsAFileAddress) {
    TempDir dir;
    dir.Write("src/a.jpg");
    // The opener writes what it was given into a FIFO the test reads, so the test waits for
    // it rather than for the time a detached program takes to start.
    const std::string opened = dir / "opened";
    ASSERT_EQ(::mkfifo(opened.c_str(), 0600), 0);
    const int reader = ::open(opened.c_str(), O_RDONLY | O_NONBLOCK);
    const int keepOpen = ::open(opened.c_str(), O_WRONLY | O_NONBLOCK); // no end of file early
    ASSERT_GE(reader, 0);
    ASSERT_GE(keepOpen, 0);
    WriteProgram(dir, "xdg-open", "printf '%s|%s\\n' \"$#\" \"$1\" >" + Quoted(opened) + "\n");

    const std::string output = dir / "my show #1?";
    const Outcome run = RunTool({"--source", dir / "src", "--output", output, "--open"}, dir,
                                "PATH=" + Quoted(dir / "bin") + ":\"$PATH\"");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string said = ReadUntil(reader, "\n");
    EXPECT_EQ(said, "1|file://" + dir.path() + "/my%20show%20%231%3F/show0.html\n");
    ::close(reader);
    ::close(keepOpen);

    // Without an opener the show is still made, and the tool says why it did not open it.
    TempDir bare;
    bare.Write("src/a.jpg");
    bare.MakeFolder("nothing");
    const Outcome unopened = RunTool({"--source", bare / "src", "--output", bare / "out", "--open"},
                                     bare, "PATH=" + Quoted(bare / "nothing"));
    EXPECT_EQ(unopened.status, 1);
    EXPECT_EQ(unopened.err, "vistrelle-cli: " + bare / "out/show0.html" +
                                " could not be opened: xdg-open was not found (Debian's package "
                                "xdg-utils has it)\n");
    EXPECT_TRUE(test::Exists(bare / "out/show0.html"));
}

// The run cannot end before the test has read a line of its log from the pipe: the clip's
// conversion waits for word from the test, and the test gives it only once the line has
// come. A log held back until the buffer fills or the program ends never comes, and the test
// fails at its limit instead of waiting forever.
TEST(CliNextStepTest, TheLogReachesAPipeWhileTheRunGoesOn) {
    TempDir dir;
    dir.Write("src/a.avi", "no clip the check can place, so it is converted");
    const std::string go = dir / "go";
    ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
    // Read and write, so opening it never waits, and what the test writes stays in it until
    // the converter reads it, whenever that starts.
    const int word = ::open(go.c_str(), O_RDWR);
    ASSERT_GE(word, 0);
    WriteProgram(dir, "ffmpeg", "read line <" + Quoted(go) + "\nexit 1\n");

    const std::string command = "PATH=" + Quoted(dir / "bin") + ":\"$PATH\" " +
                                Quoted(VISTRELLE_CLI_PATH) + " --source " + Quoted(dir / "src") +
                                " --output " + Quoted(dir / "out") + " --web-ready 2>" +
                                Quoted(dir / "stderr.txt") + " </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    const std::string early = ReadUntil(::fileno(pipe), "Found 1 files.\n");
    EXPECT_NE(early.find("Found 1 files.\n"), std::string::npos)
        << "the line \"Found 1 files.\" did not come while the run waited for its clip; came: "
        << early;
    EXPECT_EQ(early.find("DONE!"), std::string::npos) << early;
    ASSERT_EQ(::write(word, "go\n", 3), 3);
    const std::string rest = ReadUntil(::fileno(pipe), "DONE!\n");
    const int status = ::pclose(pipe);
    ::close(word);
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir / "stderr.txt");
    EXPECT_NE((early + rest).find("a.avi could not be made web-ready"), std::string::npos)
        << early + rest;
    EXPECT_NE(rest.find("DONE!\n"), std::string::npos) << rest;
}

} // namespace
} // namespace vistrelle
