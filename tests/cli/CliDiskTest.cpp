// The command-line tool on the disks and streams people really have: relative folders,
// mistyped sources, long names, logs that cannot be written, terminals.

#include "ToolInShell.h"
#include "support/PageFixtures.h"
#include "support/TempDir.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace vistrelle {
namespace {

using test::Outcome;
using test::Quoted;
using test::ReadFile;
using test::RunTool;
using test::TempDir;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The page whose text is the closing page, reached from the first page by the links.
std::string ChainEnd(const std::string& folder) {
    // The page each page leads to: the classic picture link, or today's rel="next".
    const std::regex link("<a href=\"(show[0-9]+\\.html)\">|<link rel=\"next\" "
                          "href=\"(show[0-9]+\\.html)\">");
    std::string page = "show0.html"; // padded to the digits of the count
    while (!test::Exists(folder + "/" + page) && page.size() < 16) {
        page.insert(4, "0");
    }
    for (int step = 0; step < 100000 && test::Exists(folder + "/" + page); ++step) {
        const std::string text = ReadFile(folder + "/" + page);
        if (Contains(text, "<title>END OF SLIDESHOW</title>")) {
            return page; // its "Start again" leads back to the start
        }
        std::smatch match;
        if (!std::regex_search(text, match, link)) {
            return "no link in " + page;
        }
        page = match[1].matched ? match[1] : match[2];
    }
    return "missing " + page;
}

TEST(CliDiskTest, RelativeFoldersBecomeAbsoluteInTheLogAndThePages) {
    TempDir dir;
    dir.Write("work/pics/a.jpg");
    const Outcome run = RunTool({"--source", "pics", "--output", "show", "--copy"}, dir,
                                "cd " + Quoted(dir / "work") + " && PWD=" + Quoted(dir / "work"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "Searching files in " + dir / "work/pics" + " ...\n"));
    // A copy lies in the output folder, so today's page names it relatively; the classic page
    // by the absolute path.
    const std::string page = ReadFile(dir / "work/show/show0.html");
    EXPECT_TRUE(Contains(page, "<img src=\"a.jpg\"")) << page;
    const Outcome classic =
        RunTool({"--source", "pics", "--output", "show", "--copy", "--classic-pages"}, dir,
                "cd " + Quoted(dir / "work") + " && PWD=" + Quoted(dir / "work"));
    ASSERT_EQ(classic.status, 0) << classic.err;
    const std::string classicPage = ReadFile(dir / "work/show/show0.html");
    EXPECT_TRUE(Contains(classicPage, "src=\"" + dir / "work/show/a.jpg" + "\"")) << classicPage;
    const Outcome plain = RunTool({"--source", "./pics", "--output", "show"}, dir,
                                  "cd " + Quoted(dir / "work") + " && PWD=" + Quoted(dir / "work"));
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(Contains(ReadFile(dir / "work/show/show0.html"),
                         "src=\"" + dir / "work/./pics/a.jpg" + "\""));
}

TEST(CliDiskTest, AMistypedSourceFailsAndLeavesTheSlideshowAlone) {
    TempDir dir;
    dir.Write("show/show0.html", "the first page of an earlier slideshow");
    for (const std::string& source : {dir / "mistyped", std::string("")}) {
        const Outcome run = RunTool({"--source", source, "--output", dir / "show"}, dir);
        EXPECT_EQ(run.status, 1) << source;
        EXPECT_EQ(run.out, "") << source;
        EXPECT_TRUE(Contains(run.err, "vistrelle-cli: Error 2: ")) << run.err;
        EXPECT_TRUE(source.empty() || Contains(run.err, "(" + source + ")")) << run.err;
        EXPECT_EQ(ReadFile(dir / "show/show0.html"), "the first page of an earlier slideshow");
    }
}

TEST(CliDiskTest, ALogThatCannotBeWrittenFailsTheRunAndTheChainStillEnds) {
    TempDir dir;
    // Enough lines to fill the output buffer, and a pipe, several times.
    for (int k = 0; k < 5000; ++k) {
        dir.Write("src/picture" + std::to_string(k) + ".jpg", "");
    }
    const std::vector<std::string> arguments = {"--source", dir / "src", "--output", dir / "out"};
    for (const std::string& to : {std::string("/dev/full"), std::string("&-")}) {
        const Outcome run = RunTool(arguments, dir, "", to);
        EXPECT_EQ(run.status, 1) << to;
        EXPECT_TRUE(Contains(run.err, "standard output")) << to << ": " << run.err;
    }
    // A check whose report cannot be written says so, and not that a slideshow was made.
    std::vector<std::string> check = arguments;
    check.insert(check.begin(), "--check");
    const Outcome checked = RunTool(check, dir, "", "/dev/full");
    EXPECT_EQ(checked.status, 1);
    EXPECT_TRUE(Contains(checked.err, "Error 28: No space left on device; the check's report is "
                                      "incomplete, and a check changes nothing on disk\n"))
        << checked.err;
    EXPECT_FALSE(Contains(checked.err, "slideshow")) << checked.err;
    // A reader that goes away once the first slide is logged: the run is not killed between
    // two pages, says what happened, and leaves a chain that reaches the closing page. (The
    // log reaches the pipe within a fraction of a second, so a reader that left at the first
    // line could leave while the search still runs, before any page.) What follows that line
    // is more than a pipe holds, so the tool meets the closed pipe.
    std::filesystem::remove_all(dir / "out");
    const std::string command = "{ " + Quoted(VISTRELLE_CLI_PATH) + " --source " +
                                Quoted(dir / "src") + " --output " + Quoted(dir / "out") + " 2>" +
                                Quoted(dir / "err.txt") + "; echo $? >" +
                                Quoted(dir / "status.txt") + "; } | grep -m 1 -- ' -> ' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(dir / "status.txt"), "1\n");
    EXPECT_TRUE(Contains(ReadFile(dir / "err.txt"), "Broken pipe")) << ReadFile(dir / "err.txt");
    const std::string end = ChainEnd(dir / "out");
    EXPECT_EQ(end.rfind("show", 0), 0u) << end;
}

TEST(CliDiskTest, CtrlCAndSigtermStopAtAPageAndTheChainEnds) {
    TempDir dir;
    for (int k = 0; k < 4000; ++k) {
        dir.Write("src/picture" + std::to_string(k) + ".jpg", "");
    }
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        std::filesystem::remove_all(dir / "out");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::freopen("/dev/null", "w", stdout);
            ::freopen((dir / "err.txt").c_str(), "w", stderr);
            ::execl(VISTRELLE_CLI_PATH, VISTRELLE_CLI_PATH, "--source", (dir / "src").c_str(),
                    "--output", (dir / "out").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Well into the pages, and far from their end.
        for (int wait = 0; wait < 20000 && !test::Exists(dir / "out/show0050.html"); ++wait) {
            ::usleep(1000);
        }
        ::kill(child, c.signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.status) << ReadFile(dir / "err.txt");
        EXPECT_TRUE(Contains(ReadFile(dir / "err.txt"), "closing page"))
            << ReadFile(dir / "err.txt");
        const std::string end = ChainEnd(dir / "out");
        EXPECT_EQ(end.rfind("show", 0), 0u) << end;
        EXPECT_FALSE(test::Exists(dir / "out/show3999.html")) << "the run went to its end";
        // Where every page's End leads, the show's closing page as well.
        EXPECT_NE(ReadFile(dir / "out/show4000.html").find("data-last=\"show4000.html\""),
                  std::string::npos);
    }
}

TEST(CliDiskTest, AStopAskedForAsTheProgramStartsEndsItBeforeAnyPage) {
    // The signal comes before the program can have set anything up: the process that starts
    // it holds the signal back, and it waits until the program lets it through.
    TempDir dir;
    dir.Write("src/a.jpg");
    dir.Write("out/show0.html", "an earlier slideshow's");
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            sigset_t held;
            sigemptyset(&held);
            sigaddset(&held, c.signal);
            ::sigprocmask(SIG_BLOCK, &held, nullptr);
            ::raise(c.signal);
            ::freopen("/dev/null", "w", stdout);
            ::freopen((dir / "err.txt").c_str(), "w", stderr);
            ::execl(VISTRELLE_CLI_PATH, VISTRELLE_CLI_PATH, "--source", (dir / "src").c_str(),
                    "--output", (dir / "out").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.status) << ReadFile(dir / "err.txt");
        EXPECT_TRUE(Contains(ReadFile(dir / "err.txt"), "before its first slide"))
            << ReadFile(dir / "err.txt");
        EXPECT_EQ(test::ListFolder(dir / "out"), std::vector<std::string>{"show0.html"});
        EXPECT_EQ(ReadFile(dir / "out/show0.html"), "an earlier slideshow's");
    }
}

TEST(CliDiskTest, ATerminalSeesEscapesAndAPipeTheExactBytes) {
    TempDir dir;
    const std::string name = "evil\x1b[2J\rname.jpg";
    dir.Write("src/" + name);
    const std::vector<std::string> arguments = {"--source", dir / "src", "--output", dir / "out"};
    const Outcome piped = RunTool(arguments, dir);
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(Contains(piped.out, name + " -> show0.html\n"));
    if (std::system("command -v script >/dev/null") != 0) {
        GTEST_SKIP() << "script (util-linux) is needed to give the tool a terminal";
    }
    // script(1) gives the tool a pseudo-terminal and copies what it shows to a file.
    std::string command = Quoted(VISTRELLE_CLI_PATH);
    for (const auto& argument : arguments) {
        command += " " + Quoted(argument);
    }
    const std::string script = "script -qec " + Quoted(command) + " " + Quoted(dir / "tty.txt") +
                               " </dev/null >/dev/null 2>&1";
    ASSERT_EQ(std::system(script.c_str()), 0);
    const std::string shown = ReadFile(dir / "tty.txt");
    EXPECT_TRUE(Contains(shown, "evil\\033[2J\\rname.jpg -> show0.html")) << shown;
    EXPECT_FALSE(Contains(shown, "\x1b[2J"));

    // A failure's message names the path on standard error, a terminal too.
    const std::string missing = dir / "gone\x1b]0;owned\x07\x1b[2J";
    const Outcome failedPiped = RunTool({"--source", missing, "--output", dir / "out"}, dir);
    EXPECT_EQ(failedPiped.status, 1);
    EXPECT_TRUE(Contains(failedPiped.err, "(" + missing + ")")) << failedPiped.err;
    const std::string failing = Quoted(VISTRELLE_CLI_PATH) + " --source " + Quoted(missing) +
                                " --output " + Quoted(dir / "out");
    const std::string failingScript = "script -qec " + Quoted(failing) + " " +
                                      Quoted(dir / "tty2.txt") + " </dev/null >/dev/null 2>&1";
    std::system(failingScript.c_str()); // the tool's status is not script's
    // script(1) names the command in its own first line; the tool's line comes after it.
    const std::string typescript = ReadFile(dir / "tty2.txt");
    const auto at = typescript.find("vistrelle-cli: Error");
    ASSERT_NE(at, std::string::npos) << typescript;
    const std::string failed = typescript.substr(at, typescript.find('\n', at) - at);
    EXPECT_TRUE(Contains(failed, "gone\\033]0;owned\\007\\033[2J)")) << failed;
    EXPECT_FALSE(Contains(failed, "\x1b")) << failed;
}

} // namespace
} // namespace vistrelle
