// vistrelle-cli.exe with the standard streams a Windows user's shell can give it: none at all,
// and a pipe whose reader has gone. (A console is the ctest cli.windowsConsole, which needs a
// terminal around Wine.) Elsewhere the cases are listed as skipped; CliDiskTest has the POSIX
// ones.

#include "support/TempDir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "ToolProcessWin32.h"

#include <windows.h>
#endif

namespace vistrelle {
namespace {

#ifndef _WIN32

constexpr const char* kWindowsOnly = "standard streams as Windows gives them";
// clang-format off
#define WINDOWS_ONLY_TEST(suite, name) TEST(suite, name) { GTEST_SKIP() << kWindowsOnly; }
// clang-format on

WINDOWS_ONLY_TEST(CliStreamsWin32Test, WithoutAStandardOutputNothingOnDiskChanges)
WINDOWS_ONLY_TEST(CliStreamsWin32Test, AReaderThatWentAwayIsSaidSoAndTheChainStillEnds)

#else

using test::Outcome;
using test::ReadFile;
using test::RunTool;
using test::StandardOutput;
using test::TempDir;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CliStreamsWin32Test, WithoutAStandardOutputNothingOnDiskChanges) {
    // No handle at all, and a handle that leads nowhere (one the caller had closed): the C
    // runtime gives the stream a descriptor in the second case all the same.
    const StandardOutput closed[] = {
        {StandardOutput::Kind::None},
        {StandardOutput::Kind::Given, reinterpret_cast<HANDLE>(0x7ffc)}};
    for (const auto& output : closed) {
        const bool none = output.kind == StandardOutput::Kind::None;
        TempDir dir;
        dir.Write("src/a.jpg");
        dir.Write("show/show0.html", "the first page of an earlier slideshow");
        const Outcome run = RunTool(
            {"--classic-pages", "--source", dir / "src", "--output", dir / "show"}, dir, output);
        EXPECT_EQ(run.status, 1) << none;
        EXPECT_TRUE(
            Contains(run.err, "vistrelle-cli: standard output cannot be written: Error 9: "))
            << none << ": " << run.err;
        EXPECT_EQ(ReadFile(dir / "show/show0.html"), "the first page of an earlier slideshow");
        EXPECT_EQ(test::ListFolder(dir / "show"), std::vector<std::string>{"show0.html"});
        // Quiet, there is nothing to show, so the run goes ahead.
        const Outcome quiet = RunTool(
            {"--classic-pages", "--quiet", "--source", dir / "src", "--output", dir / "show"}, dir,
            output);
        EXPECT_EQ(quiet.status, 0) << none << ": " << quiet.err;
        EXPECT_EQ(ReadFile(dir / "show/show0.html").substr(0, 6), "<html>") << none;
    }
}

TEST(CliStreamsWin32Test, AReaderThatWentAwayIsSaidSoAndTheChainStillEnds) {
    TempDir dir;
    dir.Write("src/a.jpg");
    dir.Write("src/b.jpg");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    ASSERT_TRUE(::CreatePipe(&reader, &writer, &inherit, 0));
    // `| head -1` that has already read its line: nobody reads what comes.
    ::CloseHandle(reader);
    const Outcome run =
        RunTool({"--classic-pages", "--source", dir / "src", "--output", dir / "out"}, dir,
                {StandardOutput::Kind::Given, writer});
    ::CloseHandle(writer);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "the log could not be written to standard output: Error 32: "
                                  "Broken pipe; "))
        << run.err;
    // The slideshow ends with its closing page whatever page the run stopped at (classic
    // pages: the closing page is 197 bytes).
    const std::vector<std::string> pages = test::ListFolder(dir / "out");
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(ReadFile(dir / ("out/" + pages.back())).size(), 197u) << pages.back();
}

#endif

} // namespace
} // namespace vistrelle
