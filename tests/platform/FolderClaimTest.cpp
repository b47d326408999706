#include "platform/Platform.h"
#include "slideshow/ShowScript.h"
#include "support/Portability.h"
#include "support/RunFixture.h"
#include "support/ScratchFileSystem.h"
#include "support/SystemErrors.h"
#include "util/Failure.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vistrelle {
namespace {

using test::RunFixture;

// The failure's number, or 0 when the run completed.
int FailureNumber(RunFixture& run) {
    try {
        run.Run();
    } catch (const Failure& failure) {
        return failure.number();
    }
    return 0;
}

TEST(FolderClaimTest, ASecondRunIntoAHeldFolderFailsAtOnceAndTouchesNothing) {
    RunFixture run;
    run.dir.Write("src/a.jpg");
    run.dir.Write("out/show0.html", "the other run's page");
    {
        // The inner block sets the claim's lifetime: its destructor must have run before the final
        // call, which expects the same run to succeed.
        const platform::FolderClaim other(run.out());
        try {
            run.Run();
            ADD_FAILURE() << "the run went through";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), test::kErrorBusy);
            EXPECT_NE(failure.description().find("Another run"), std::string::npos);
            EXPECT_EQ(failure.subject(), run.dir / "out");
        }
        EXPECT_EQ(test::ReadFile(run.out("show0.html")), "the other run's page");
    }
    EXPECT_EQ(FailureNumber(run), 0); // held no longer
}

#ifdef _WIN32
POSIX_ONLY_TEST(FolderClaimTest, AHoldEndsWithItsProcessHoweverItEnds,
                "fork and kill, which Windows does not have")
#else
TEST(FolderClaimTest, AHoldEndsWithItsProcessHoweverItEnds) {
    RunFixture run;
    run.dir.Write("src/a.jpg");
    run.dir.MakeFolder("out");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    // The child takes the claim, reports it with one byte and sleeps until it is killed. SIGKILL
    // runs no destructor, so the later success shows that the hold goes with the process and not
    // with the cleanup code.
    if (child == 0) {
        const platform::FolderClaim held(run.out());
        ::write(ready[1], "h", 1);
        ::pause();
        ::_exit(0);
    }
    char got = 0;
    // Waits for the child's byte. Without it the run could start before the claim exists and pass
    // where it should fail.
    ASSERT_EQ(::read(ready[0], &got, 1), 1);
    EXPECT_EQ(FailureNumber(run), EBUSY);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(FailureNumber(run), 0);
    ::close(ready[0]);
    ::close(ready[1]);
}
#endif

TEST(FolderClaimTest, LeftoversOfKilledRunsGoAndNothingElse) {
    RunFixture run;
    run.dir.Write("src/a.jpg");
    const std::vector<std::string> kept = {
        ".vistrelle-0000abcd-0000001.tmp",   // one digit short
        ".vistrelle-0000abcd-00000001.tmp~", // not the pattern's end
#ifndef _WIN32 // one name with the leftover below where case is ignored
        ".vistrelle-0000ABCD-00000001.tmp", // upper case is not ours
#endif
        "holiday.tmp",
        ".hidden",
    };
    for (const auto& name : kept) {
        run.dir.Write("out/" + name, "the user's");
    }
    // Copies whose bytes another file holds, and pages and a half-written show script, which
    // the run writes again.
    run.dir.Write("out/b.jpg", std::string(100000, 'p'));
    run.dir.Write("out/.vistrelle-0000abcd-00000001.tmp", std::string(100000, 'p'));
    run.dir.Write("out/.vistrelle-ffffffff-0a0b0c0d.tmp", "<html><head><meta http-equiv");
    run.dir.Write("out/.vistrelle-ffffffff-0a0b0c0e.tmp", "");
    run.dir.Write("out/.vistrelle-ffffffff-0a0b0c0f.tmp",
                  std::string(ShowScriptText().substr(0, ShowScriptText().size() / 2)));
    run.Run();
    std::vector<std::string> expected = kept;
    expected.push_back("b.jpg");
    expected.push_back("show0.html");
    expected.push_back("show1.html");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::ListFolder(run.out()), expected);
}

TEST(FolderClaimTest, ALeftoverWhoseBytesNoOtherFileHoldsGoesToo) {
    // What a copy killed half-way leaves: the start of a picture, unlike any file there. No
    // run is alive to finish it (the next run holds the folder), and a copy never replaces
    // its own source, so its picture is still where it was copied from.
    RunFixture run;
    run.dir.Write("src/a.jpg");
    run.dir.Write("out/b.jpg", "another photo of the same size");
    run.dir.Write("out/.vistrelle-0000abcd-00000001.tmp", "the start of a long video!!!!!");
    run.Run();
    EXPECT_EQ(test::ListFolder(run.out()),
              (std::vector<std::string>{"b.jpg", "show0.html", "show1.html"}));
}

// The parameter is the kind of file system to mount; a kind that cannot be mounted here skips its
// test.
class CaseBlindClaimTest : public testing::TestWithParam<test::ScratchFileSystem::Kind> {};

TEST_P(CaseBlindClaimTest, TheFolderTypedInAnotherCaseIsHeldToo) {
    test::ScratchFileSystem disk(GetParam(), 64 << 20);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.skipReason();
    }
    platform::CreateFolders(disk / "Show");
    const std::string leftover = disk / "Show/.vistrelle-0000abcd-00000001.tmp";
    const platform::FolderClaim first(disk / "show");
    // The first run's file, which the second must not take for a leftover.
    std::ofstream(leftover, std::ios::binary) << "<html> the first run's page";
    // The folder was made as "Show" and claimed as "show". The other spellings, one with a
    // trailing slash and one that goes through "..", must all lead to that same claim, which stays
    // alive for the whole loop.
    for (const char* spelling : {"Show", "SHOW", "show/", "Show/../show"}) {
        try {
            const platform::FolderClaim second(disk / spelling);
            ADD_FAILURE() << spelling << " was not held";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), test::kErrorBusy) << spelling;
        }
    }
    EXPECT_TRUE(test::Exists(leftover));
}

INSTANTIATE_TEST_SUITE_P(FuseDisks, CaseBlindClaimTest,
                         testing::Values(test::ScratchFileSystem::Kind::ExFat,
                                         test::ScratchFileSystem::Kind::Fat,
                                         test::ScratchFileSystem::Kind::NtfsIgnoreCase),
                         [](const auto& info) {
                             return test::ScratchFileSystem::NameOf(info.param);
                         });

} // namespace
} // namespace vistrelle
