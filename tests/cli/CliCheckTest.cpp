// vistrelle-cli --check: one line per media file, names as the log shows them, nothing written.

#include "ToolInShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

using test::Outcome;
using test::Quoted;
using test::ReadFile;
using test::RunTool;
using test::TempDir;

// A JPEG's first headers, 4x3: all the check reads of it.
const std::string kJpeg("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x03\x00\x04\x01\x01\x11\x00\xFF\xD9", 17);

// The same arguments run three times: into a pipe, with sub-folders added, and on a terminal. Only
// the piped report is compared whole.
TEST(CliCheckTest, OneLinePerFileThenTheSummaryAndNothingWritten) {
    TempDir dir;
    dir.Write("src/a.jpg", kJpeg);
    dir.Write("src/b.avi", "");
    const std::string evil = "evil\x1b[2J\rname.mov";
    // Four bytes are too few to be recognised as a clip, yet the summary still counts the file as
    // a MOV, as it counts the empty b.avi as an AVI.
    dir.Write("src/" + evil, "RIFF");
    // Gets no line of its own in the expected report, only a place in the summary.
    dir.Write("src/IMG_0001.HEIC");
    dir.Write("src/sub/c.jpg", kJpeg); // sub-folders are off
    const std::vector<std::string> arguments = {"--check", "--source", dir / "src", "--output",
                                                dir / "out"};
    const Outcome piped = RunTool(arguments, dir);
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out,
              "a.jpg: JPEG picture, 4x3; shows in Chromium, Firefox and Safari\n"
              "b.avi: not a picture or clip the check knows (the file is empty); will not show "
              "in Chromium, Firefox or Safari\n" +
                  evil +
                  ": not a picture or clip the check knows (no picture or clip format starts "
                  "so); will not show in Chromium, Firefox or Safari\n"
                  "2 clips will not play in Chromium or Firefox: 1 AVI (unknown), 1 MOV "
                  "(unknown). 1 HEIC picture is not searched. Make it web-ready (--web-ready) "
                  "searches HEIC.\n");
    EXPECT_EQ(piped.err, "");
    EXPECT_FALSE(test::Exists(dir / "out"));

    // With sub-folders, a file below is named from the source folder.
    std::vector<std::string> deeper = arguments;
    deeper.push_back("--subdirs");
    const Outcome below = RunTool(deeper, dir);
    // The leading newline pins the name to the start of a line, so a full path ending in sub/c.jpg
    // would not match.
    EXPECT_NE(below.out.find("\n" + test::Joined("sub/c.jpg") + ": JPEG picture"),
              std::string::npos)
        << below.out;

    // On a terminal the name's control characters are shown as escapes, as in the log.
    if (std::system("command -v script >/dev/null") != 0) {
        GTEST_SKIP() << "script (util-linux) is needed to give the tool a terminal";
    }
    // Quoted twice: here word by word for the shell that script starts, and below as one word for
    // the shell that std::system starts.
    std::string command = Quoted(VISTRELLE_CLI_PATH);
    for (const auto& argument : arguments) {
        command += " " + Quoted(argument);
    }
    const std::string script = "script -qec " + Quoted(command) + " " + Quoted(dir / "tty.txt") +
                               " </dev/null >/dev/null 2>&1";
    // With -e, script returns the tool's own exit status, so this also checks that the tool
    // succeeded.
    ASSERT_EQ(std::system(script.c_str()), 0);
    const std::string shown = ReadFile(dir / "tty.txt");
    // The doubled backslashes stand for single ones: the escape byte must arrive as the four
    // characters \033 and the carriage return as \r.
    EXPECT_NE(shown.find("evil\\033[2J\\rname.mov: not a picture"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\x1b[2J"), std::string::npos);
}

TEST(CliCheckTest, AMissingSourceFailsAndMakesNoOutputFolder) {
    TempDir dir;
    // The folder "gone" is never created, so the run has to fail on its source.
    const Outcome run =
        RunTool({"--check", "--source", dir / "gone", "--output", dir / "out"}, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run.err;
    // The failure goes to standard error alone, so a reader of the report gets no partial one.
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(test::Exists(dir / "out"));
}

} // namespace
} // namespace vistrelle
