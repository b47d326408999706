// Runs the real vistrelle-cli as a user would.

#include "support/TempDir.h"
#include "util/Version.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace vistrelle {
namespace {

using test::ReadFile;
using test::TempDir;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Quotes for the shell, so any file name survives.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

Outcome RunCli(const std::vector<std::string>& arguments, const TempDir& scratch,
               const std::string& environment = "") {
    std::string command = environment + " " + Quoted(VISTRELLE_CLI_PATH);
    for (const auto& argument : arguments) {
        command += " " + Quoted(argument);
    }
    command += " 2>" + Quoted(scratch / "stderr.txt") + " </dev/null";
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        outcome.out.append(buffer.data(), got);
    }
    const int status = ::pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.err = ReadFile(scratch / "stderr.txt");
    return outcome;
}

TEST(CliProcessTest, PrintsTheLogOldestFirstAndWritesThePages) {
    TempDir dir;
    dir.Write("src/b.gif");
    dir.Write("src/a.jpg");
    const Outcome run = RunCli({"--source", dir / "src", "--output", dir / "out"}, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string expected;
    for (int k = 0; k < 10; ++k) {
        expected += "Searching files in " + dir / "src" + " ...\n";
    }
    expected += "Found 2 files.\nb.gif -> show0.html\na.jpg -> show1.html\n"
                "Adding last slide...\nDONE!\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(test::ListFolder(dir / "out"),
              (std::vector<std::string>{"show0.html", "show1.html", "show2.html"}));
}

TEST(CliProcessTest, QuietPrintsNothingAndStillBuilds) {
    TempDir dir;
    dir.Write("src/a.jpg");
    const Outcome run = RunCli({"--quiet", "--source", dir / "src", "--output", dir / "out"}, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(dir / "out/show0.html").substr(0, 6), "<html>");
}

TEST(CliProcessTest, AFailurePrintsItsNumberAndDescriptionAndExitsOne) {
    TempDir dir;
    dir.Write("blocker", "a file where the output folder should be");
    const Outcome run = RunCli({"--source", dir / "src", "--output", dir / "blocker"}, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vistrelle-cli: Error 20: Not a directory (" + dir / "blocker" + ")\n");
}

TEST(CliProcessTest, AUsageErrorPrintsTheUsageAndExitsTwo) {
    TempDir dir;
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--media-size", "9"}, {"--unknown"}, {"--output"}}) {
        const Outcome run = RunCli(arguments, dir);
        EXPECT_EQ(run.status, 2) << arguments.front();
        EXPECT_NE(run.err.find("Usage: vistrelle-cli"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}

TEST(CliProcessTest, HelpAndVersion) {
    TempDir dir;
    const Outcome help = RunCli({"--help"}, dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--media-size N"), std::string::npos);
    const Outcome version = RunCli({"--version"}, dir);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("vistrelle-cli ") + kVersion + "\n");
}

TEST(CliProcessTest, DefaultFoldersAreThePicturesFolderAndTheDesktopsSlidehsow) {
    TempDir home;
    home.Write("config/user-dirs.dirs",
               "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    home.Write("Bilder/a.png");
    const Outcome run =
        RunCli({"--quiet"}, home,
               "HOME=" + Quoted(home.path()) + " XDG_CONFIG_HOME=" + Quoted(home / "config"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadFile(home / "Schreibtisch/Slidehsow/show0.html").find(home / "Bilder/a.png"),
              std::string::npos);
}

TEST(CliProcessTest, NamesThatNeedCareReachThePageSafely) {
    TempDir dir;
    const std::string name = "it's \"x\" & <y> #1 %2 ?3 caf\xC3\xA9 \xE2\x82\xAC \xE5\x86\x99.jpg";
    dir.Write("src/" + name);
    const Outcome run = RunCli({"--source", dir / "src", "--output", dir / "out", "--filename",
                                "--no-auto-move", "--no-transition"},
                               dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(name + " -> show0.html\n"), std::string::npos);
    const std::string text =
        "it's &quot;x&quot; &amp; &lt;y&gt; #1 %2 ?3 caf\xE9 \x80 &#20889;.jpg";
    const std::string address = dir / "src/" +
                                "it's &quot;x&quot; &amp; &lt;y&gt; %231 %252 %3F3 caf\xE9 \x80 "
                                "&#20889;.jpg";
    EXPECT_EQ(ReadFile(dir / "out/show0.html"),
              "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
              "charset=windows-1252\"><title>Slide 1 of 1 - " +
                  text +
                  "</title></head>\r\n"
                  "<body bgcolor=FFFFFF><p><a href=\"show1.html\"><img alt=\"" +
                  text + "\" border=0 src=\"" + address + "\"  height=100%></a><BR><CENTER><B>" +
                  text + "</B></CENTER></p></body></html>\r\n");
}

} // namespace
} // namespace vistrelle
