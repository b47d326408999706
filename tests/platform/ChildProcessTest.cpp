/*
 * Starts real programs as child processes and checks what comes back: output lines, exit status,
 * signal and standard error. A helper finds the program by name and collects its output. The
 * runner asks a second callback whether to go on; on false it ends the child with SIGTERM, or with
 * SIGKILL if that is ignored. Tests that stop a child or fail to start one then search /proc for
 * processes left behind.
 */
#include "platform/ChildProcess.h"

#include "support/TempDir.h"
#include "util/Failure.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vistrelle {
namespace {

using platform::RunChild;

struct Ran {
    platform::ChildOutcome outcome;
    std::vector<std::string> lines;
};

Ran RunTool(const std::vector<std::string>& arguments,
            const std::function<bool()>& keepGoing = {}) {
    Ran ran;
    const auto program = platform::FindProgram(arguments.front());
    // Fatal checks work only in functions returning void, so this one reports the missing tool and
    // goes on; value_or below avoids reading an empty optional.
    EXPECT_TRUE(program) << arguments.front();
    ran.outcome = RunChild(
        program.value_or("/nonexistent"), arguments,
        [&](std::string_view line) { ran.lines.emplace_back(line); }, keepGoing);
    return ran;
}

// The processes whose parent is this one.
std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    for (const auto& name : test::ListFolder("/proc")) {
        // Only the all-digit names in /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat("/proc/" + name + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The program's name stands in parentheses and may hold blanks or a ")" itself, so only
        // the last one ends it: "42 (a) b) S 17" gives state S and parent 17.
        const auto close = text.rfind(')');
        // A process can end between the listing and the read; its text is then empty and it is
        // skipped.
        if (close == std::string::npos) {
            continue;
        }
        char state = 0;
        int parent = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
            parent == ::getpid()) {
            // A child that has ended but was not waited for still has its entry here, so it is
            // found too.
            children.push_back(std::stoi(name));
        }
    }
    return children;
}

TEST(ChildProcessTest, ArgumentsReachTheProgramAsTheyAreWithNoShellBetween) {
    const std::vector<std::string> hostile = {"-n", "$(touch /tmp/x)", "a b;c", "`id`", "*", ""};
    // printf repeats its format for every further argument, which puts each on a line of its own.
    // The doubled backslash leaves the \n for printf to read.
    std::vector<std::string> arguments = {"printf", "%s\\n"};
    arguments.insert(arguments.end(), hostile.begin(), hostile.end());
    const Ran ran = RunTool(arguments);
    EXPECT_TRUE(ran.outcome.Succeeded()) << ran.outcome.errors;
    EXPECT_EQ(ran.lines, hostile);
}

TEST(ChildProcessTest, ExitStatusAndStandardErrorAreTold) {
    const Ran ran = RunTool({"sh", "-c", "echo out; echo first >&2; echo last >&2; exit 3"});
    EXPECT_FALSE(ran.outcome.Succeeded());
    EXPECT_EQ(ran.outcome.exitStatus, 3);
    EXPECT_EQ(ran.outcome.signal, 0);
    EXPECT_EQ(ran.outcome.errors, "first\nlast\n");
    EXPECT_EQ(ran.lines, std::vector<std::string>{"out"});
}

TEST(ChildProcessTest, TheChildReadsNothingAndInheritsNoOtherFile) {
    // A descriptor of this process without O_CLOEXEC, as a careless library leaves one.
    const int leaked = ::open("/dev/null", O_RDONLY);
    // A number below 3 would be a standard stream, which the child has anyway, and would prove
    // nothing.
    ASSERT_GE(leaked, 3);
    // cat returns at once and prints nothing only if standard input is empty.
    const Ran ran = RunTool({"sh", "-c", "cat; ls /proc/self/fd"});
    ::close(leaked);
    EXPECT_TRUE(ran.outcome.Succeeded()) << ran.outcome.errors;
    // 0, 1, 2 and the folder ls reads itself.
    EXPECT_EQ(ran.lines, (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST(ChildProcessTest, AStopEndsTheChildAtOnceAndLeavesNoProcess) {
    const auto start = std::chrono::steady_clock::now();
    int asked = 0;
    // The first two answers let the child run on and the third stops it.
    const Ran ran = RunTool({"sleep", "30"}, [&] { return ++asked < 3; });
    EXPECT_TRUE(ran.outcome.stopped);
    EXPECT_EQ(ran.outcome.signal, SIGTERM);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(Children().empty());
}

TEST(ChildProcessTest, AChildThatIgnoresTheStopIsKilled) {
    int lines = 0;
    const auto program = platform::FindProgram("sh");
    ASSERT_TRUE(program);
    // The stop waits for "ready", because before the trap is set TERM would still end the shell.
    // An ignored signal stays ignored across exec, so sleep does not react to it either.
    const auto outcome = RunChild(
        *program, {"sh", "-c", "trap '' TERM; echo ready; exec sleep 30"},
        [&](std::string_view) { ++lines; }, [&] { return lines == 0; });
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.signal, SIGKILL);
    EXPECT_TRUE(Children().empty());
}

TEST(ChildProcessTest, AProgramThatCannotBeStartedFails) {
    test::TempDir dir;
    const std::string notProgram = dir.Write("plain.txt", "not a program");
    try {
        RunChild(notProgram, {"plain.txt"}, {}, {});
        FAIL() << "started";
    } catch (const Failure& failure) {
        // The file exists but may not be executed, hence EACCES and not ENOENT.
        EXPECT_EQ(failure.number(), EACCES);
        EXPECT_EQ(failure.subject(), notProgram);
    }
    EXPECT_FALSE(platform::FindProgram("no-such-program-anywhere"));
    EXPECT_FALSE(platform::FindProgram("/bin/sh")); // a name, not a path
    EXPECT_TRUE(Children().empty());
}

} // namespace
} // namespace vistrelle
