// Runs the real vistrelle-cli as a user would.

#include "support/PageFixtures.h"
#include "support/Portability.h"
#include "support/SystemErrors.h"
#include "support/TempDir.h"
#include "util/Version.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#ifdef _WIN32
#include "ToolProcessWin32.h"

#include <shlobj.h>
#include <windows.h>
#else
#include "ToolInShell.h"
#endif

namespace vistrelle {
namespace {

using test::ReadFile;
using test::TempDir;

#ifdef _WIN32

using test::Outcome;
using test::RunTool;

#else

// The same runner as the stream and disk tests use.
using test::Outcome;
using test::Quoted;
using test::RunTool;

#endif

TEST(CliProcessTest, PrintsTheLogOldestFirstAndWritesThePages) {
    // The files are written b before a, but the log's order does not come from that: the search
    // goes by pattern, with gif ahead of jpg, so b.gif becomes show0.html.
    TempDir dir;
    dir.Write("src/b.gif");
    dir.Write("src/a.jpg");
    const Outcome run = RunTool({"--source", dir / "src", "--output", dir / "out"}, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string expected;
    // The search line comes ten times for this one folder before the count. The output is compared
    // whole, so that number is part of the check.
    for (int k = 0; k < 10; ++k) {
        expected += "Searching files in " + dir / "src" + " ...\n";
    }
    expected += "Found 2 files.\nb.gif -> show0.html\na.jpg -> show1.html\n"
                "Adding last slide...\nDONE!\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
    // Two files give three pages, because the closing page takes the next number, show2.html. The
    // list is exact, so a stray file left in the output folder fails the test as well.
    EXPECT_EQ(test::ListFolder(dir / "out"),
              (std::vector<std::string>{"show0.html", "show1.html", "show2.html", "slides0.js",
                                        "slideshow.js"}));
}

TEST(CliProcessTest, QuietPrintsNothingAndStillBuilds) {
    TempDir dir;
    dir.Write("src/a.jpg");
    const Outcome run = RunTool({"--quiet", "--source", dir / "src", "--output", dir / "out"}, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    // The 17 characters are the 15 of the doctype plus the carriage return and line feed, so this
    // also checks the page's line ending. An empty page gives an empty string here and fails the
    // comparison without throwing.
    EXPECT_EQ(ReadFile(dir / "out/show0.html").substr(0, 17), "<!DOCTYPE html>\r\n");
}

TEST(CliProcessTest, AFailurePrintsItsNumberAndDescriptionAndExitsOne) {
    TempDir dir;
    dir.Write("blocker", "a file where the output folder should be");
    // The source folder exists, though empty, so the error can only be about the output path.
    dir.MakeFolder("src");
    const Outcome run = RunTool({"--source", dir / "src", "--output", dir / "blocker"}, dir);
    EXPECT_EQ(run.status, 1);
    // The number and its description come from the test helpers because they differ between
    // systems. The path in brackets shows which folder the failure concerns.
    EXPECT_EQ(run.err, "vistrelle-cli: Error " + std::to_string(test::kErrorNotAFolder) + ": " +
                           test::SystemDescription(test::kErrorNotAFolder) + " (" +
                           dir / "blocker" + ")\n");
}

TEST(CliProcessTest, AUsageErrorPrintsTheUsageAndExitsTwo) {
    TempDir dir;
    // One case each for a value out of range, an unknown flag and a missing value. None of them
    // names a source folder, so a run that went on in spite of the error would work with the
    // user's default folders.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--media-size", "9"}, {"--unknown"}, {"--output"}}) {
        const Outcome run = RunTool(arguments, dir);
        EXPECT_EQ(run.status, 2) << arguments.front();
        EXPECT_NE(run.err.find("Usage: vistrelle-cli"), std::string::npos);
        // The usage belongs on standard error here, so that whatever reads the log from standard
        // output gets nothing.
        EXPECT_EQ(run.out, "");
    }
}

TEST(CliProcessTest, HelpAndVersion) {
    TempDir dir;
    // Help that was asked for is a success and goes to standard output, unlike the same text after
    // a usage error.
    const Outcome help = RunTool({"--help"}, dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--media-size N"), std::string::npos);
    const Outcome version = RunTool({"--version"}, dir);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("vistrelle-cli ") + kVersion + "\n");
}

#ifdef _WIN32
// Returns the folder's path in UTF-8, or an empty string when the system cannot name it, which the
// caller has to check.
std::string KnownFolder(const KNOWNFOLDERID& id) {
    wchar_t* path = nullptr;
    std::string utf8;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) {
        // A length of -1 makes the conversion include the terminating zero, and with no buffer it
        // only reports the bytes needed. A path of 4 ASCII characters gives 5: the string is sized
        // to 5, filled by the second call, and pop_back then drops the zero.
        const int length =
            ::WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
        utf8.resize(static_cast<std::size_t>(length));
        ::WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8.data(), length, nullptr, nullptr);
        utf8.pop_back();
    }
    ::CoTaskMemFree(path);
    return utf8;
}

// The folders are the user's own, so the run itself is not started here: the usage names them.
TEST(CliProcessTest, DefaultFoldersAreThePicturesFolderAndTheDesktopsSlidehsow) {
    TempDir dir;
    const std::string pictures = KnownFolder(FOLDERID_Pictures);
    const std::string desktop = KnownFolder(FOLDERID_Desktop);
    // An empty name would turn the searches below into a search for "(default: )", so the test
    // stops here instead.
    ASSERT_FALSE(pictures.empty());
    ASSERT_FALSE(desktop.empty());
    const Outcome help = RunTool({"--help"}, dir);
    EXPECT_EQ(help.status, 0) << help.err;
    // The bracket and line break after the path make sure that it ends there and is not merely the
    // start of a longer one.
    EXPECT_NE(help.out.find("(default: " + pictures + ")\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("(default: " + desktop + "\\Slidehsow)\n"), std::string::npos)
        << help.out;
}
#else
TEST(CliProcessTest, DefaultFoldersAreThePicturesFolderAndTheDesktopsSlidehsow) {
    TempDir home;
    // The folder names are deliberately not the English ones, so a tool that assumed "Pictures" or
    // "Desktop" under the home folder would fail. $HOME inside the file has to be replaced by the
    // temporary home.
    home.Write("config/user-dirs.dirs",
               "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    home.Write("Bilder/a.png");
    // Neither --source nor --output is given, so both folders must come from the settings above.
    const Outcome run =
        RunTool({"--quiet"}, home,
                "HOME=" + Quoted(home.path()) + " XDG_CONFIG_HOME=" + Quoted(home / "config"));
    EXPECT_EQ(run.status, 0) << run.err;
    // One check covers both defaults: the page lies under the desktop folder, and it names the
    // picture from the pictures folder. The test never creates Schreibtisch, so the tool has to
    // make it along with the folder inside.
    EXPECT_NE(ReadFile(home / "Schreibtisch/Slidehsow/show0.html").find(home / "Bilder/a.png"),
              std::string::npos);
}
#endif

TEST(CliProcessTest, NamesThatNeedCareReachThePageSafely) {
    TempDir dir;
#ifdef _WIN32
    // Windows forbids " < > and ? in names; the rest that needs care is the same.
    const std::string name = "it's & #1 %2 caf\xC3\xA9 \xE2\x82\xAC \xE5\x86\x99.jpg";
    // Page text is windows-1252 with HTML escapes. The two UTF-8 bytes C3 A9 become the single
    // byte E9, the euro sign's three become 80, and the last character, U+5199, has no place in
    // that character set and is written as its decimal number, 20889.
    const std::string text = "it's &amp; #1 %2 caf\xE9 \x80 &#20889;.jpg";
    const std::string address = dir / "src/" + "it's &amp; %231 %252 caf\xE9 \x80 &#20889;.jpg";
#else
    const std::string name = "it's \"x\" & <y> #1 %2 ?3 caf\xC3\xA9 \xE2\x82\xAC \xE5\x86\x99.jpg";
    const std::string text =
        "it's &quot;x&quot; &amp; &lt;y&gt; #1 %2 ?3 caf\xE9 \x80 &#20889;.jpg";
    // An address needs percent signs on top of the HTML escapes, because # and ? would otherwise
    // end the path and % would start an escape: "#1 %2 ?3" becomes "%231 %252 %3F3".
    const std::string address = dir / "src/" +
                                "it's &quot;x&quot; &amp; &lt;y&gt; %231 %252 %3F3 caf\xE9 \x80 "
                                "&#20889;.jpg";
#endif
    dir.Write("src/" + name);
    const std::vector<std::string> arguments = {"--source",       dir / "src",  "--output",
                                                dir / "out",      "--filename", "--no-auto-move",
                                                "--no-transition"};
    const Outcome run = RunTool(arguments, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    // The log keeps the name in its original UTF-8, unlike the page.
    EXPECT_NE(run.out.find(name + " -> show0.html\n"), std::string::npos);
    // The fields follow the arguments: no wait because of --no-auto-move, no fade because of
    // --no-transition, and a caption because of --filename.
    test::TodaySlide today;
    today.name = text;
    today.address = address;
    today.wait = "";
    today.fade = "";
    today.sizeRule = test::kTodayFit;
    today.caption = true;
    EXPECT_EQ(ReadFile(dir / "out/show0.html"), test::TodayPage(today, false));

    // The second run writes into the same folder and must replace show0.html, which is then read
    // again.
    std::vector<std::string> classic = arguments;
    classic.emplace_back("--classic-pages");
    EXPECT_EQ(RunTool(classic, dir).status, 0);
    EXPECT_EQ(ReadFile(dir / "out/show0.html"),
              "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
              "charset=windows-1252\"><title>Slide 1 of 1 - " +
                  text +
                  "</title></head>\r\n"
                  "<body bgcolor=FFFFFF><p><a href=\"show1.html\"><img alt=\"" +
                  text + "\" border=0 src=\"" + address + "\"  height=100%></a><BR><CENTER><B>" +
                  text + "</B></CENTER></p></body></html>\r\n");
}

TEST(CliProcessTest, ClassicPagesWriteTheClassicVideoPageAndNoScript) {
    TempDir dir;
    dir.Write("src/clip.mov");
    const std::vector<std::string> folders = {"--source",  dir / "src",       "--output",
                                              dir / "out", "--no-transition", "--quiet"};
    // The page is built for the settings left at their defaults, with the video moving on to
    // show1.html, the closing page, when it ends.
    const std::string classic = test::kHead +
                                "<title>Slide 1 of 1 - clip.mov</title></head>\r\n"
                                "<body bgcolor=FFFFFF><SCRIPT LANGUAGE=\"VBScript\">\r\n<!--\r\n"
                                "Sub MediaPlayer1_EndOfStream(Result)\r\n"
                                "Window.location.href = \"show1.html\"\r\nEnd Sub\r\n-->\r\n"
                                "</SCRIPT><p>" +
                                test::PlayerBlock("0", dir / "src/clip.mov") +
                                "</p></body></html>\r\n";

    std::vector<std::string> arguments = folders;
    arguments.emplace_back("--classic-pages");
    // A failed run has to stop the test, since the comparisons after it would read missing or
    // older pages.
    ASSERT_EQ(RunTool(arguments, dir).status, 0);
    EXPECT_EQ(ReadFile(dir / "out/show0.html"), classic);

    // This has to come before the second run, which adds slides0.js and slideshow.js to the same
    // folder.
    EXPECT_EQ(test::ListFolder(dir / "out"),
              (std::vector<std::string>{"show0.html", "show1.html"}));

    // The same folders without --classic-pages: show0.html must be replaced by today's form of the
    // page, and the two scripts must appear.
    ASSERT_EQ(RunTool(folders, dir).status, 0);
    test::TodaySlide today;
    today.name = "clip.mov";
    today.address = dir / "src/clip.mov";
    today.fade = "";
    EXPECT_EQ(ReadFile(dir / "out/show0.html"), test::TodayPage(today, true));
    EXPECT_EQ(ReadFile(dir / "out/show1.html"), test::TodayClosingPage("1", "0", "0"));
    EXPECT_EQ(test::ListFolder(dir / "out"),
              (std::vector<std::string>{"show0.html", "show1.html", "slides0.js", "slideshow.js"}));
}

// The worked examples of the page format, with their own paths: on Windows the pages name
// C:\Pics\beach.jpg and C:\Pics\party.avi exactly so. Made under Wine only, where drive C: is
// the test's own; on Windows itself C:\Pics would be the user's.
TEST(CliProcessTest, TheWorkedExamplesWithTheirOwnWindowsPaths) {
#ifndef _WIN32
    GTEST_SKIP() << "the examples' C:\\Pics is a Windows path";
#else
    // This check must stay ahead of the remove_all calls, which delete C:\Pics with everything in
    // it.
    if (!test::UnderWine()) {
        GTEST_SKIP() << "C:\\Pics belongs to the user on Windows itself";
    }
    namespace fs = std::filesystem;
    TempDir scratch;
    const fs::path pics = "C:\\Pics";
    const fs::path out = "C:\\Pics-slideshow";
    // The calls that take an error code do not throw, so folders that cannot be removed do not end
    // the test here. Clearing them first gets rid of what a broken-off run may have left.
    std::error_code ignored;
    fs::remove_all(pics, ignored);
    fs::remove_all(out, ignored);
    fs::create_directory(pics);
    // Pattern order: gif, jpg, avi, mov, mpg; so beach.jpg is slide 2 and party.avi slide 3.
    for (const char* name : {"a.gif", "beach.jpg", "party.avi", "b.mov", "c.mpg"}) {
        // The temporary stream closes at the end of the statement, so each file is complete before
        // the tool starts.
        std::ofstream(pics / name) << name;
    }
    const Outcome run = RunTool({"--source", "C:\\Pics", "--output", "C:\\Pics-slideshow",
                                 "--fit-width", "--no-fit-height", "--filename", "--classic-pages"},
                                scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string head = test::kHead;
    // Titles count from 1 and file names from 0, so slide 2 is show1.html and leads on to
    // show2.html. --fit-width with --no-fit-height leaves width=100% as the only size on the
    // picture.
    const std::string picture =
        head +
        "<META HTTP-EQUIV=\"REFRESH\" CONTENT=\"12; URL=show2.html\"><meta "
        "http-equiv=\"Page-Enter\" content=\"revealTrans(Duration=3.0,Transition=23)\"><title>"
        "Slide 2 of 5 - beach.jpg</title></head>\r\n"
        "<body bgcolor=FFFFFF><p><a href=\"show2.html\"><img alt=\"beach.jpg\" border=0 "
        "src=\"C:\\Pics\\beach.jpg\"  width=100%></a><BR><CENTER><B>beach.jpg</B></CENTER></p>"
        "</body></html>\r\n";
    const std::string video =
        head +
        "<meta http-equiv=\"Page-Enter\" content=\"revealTrans(Duration=3.0,Transition=23)\">"
        "<title>Slide 3 of 5 - party.avi</title></head>\r\n"
        "<body bgcolor=FFFFFF><SCRIPT LANGUAGE=\"VBScript\">\r\n<!--\r\n"
        "Sub MediaPlayer1_EndOfStream(Result)\r\nWindow.location.href = \"show3.html\"\r\n"
        "End Sub\r\n-->\r\n</SCRIPT><p>" +
        test::PlayerBlock("0", "C:\\Pics\\party.avi") +
        "<BR><CENTER><B>party.avi</B></CENTER></p></body></html>\r\n";
    EXPECT_EQ(ReadFile("C:\\Pics-slideshow\\show1.html"), picture);
    EXPECT_EQ(ReadFile("C:\\Pics-slideshow\\show2.html"), video);
    // Five files fill show0.html to show4.html, so the closing page is show5.html.
    EXPECT_EQ(ReadFile("C:\\Pics-slideshow\\show5.html"), test::kClosingPage);
    // The checks above are EXPECTs, which do not end the test, so the folders are removed even
    // after a failed comparison.
    fs::remove_all(pics, ignored);
    fs::remove_all(out, ignored);
#endif
}

} // namespace
} // namespace vistrelle
