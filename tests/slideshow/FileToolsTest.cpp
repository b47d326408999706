/*
 * Exercises the name, padding, random, folder and copy helpers of FileTools, some called on the
 * class and some on an object. Tests that touch the disk work in a TempDir of their own. Besides
 * the outcome of a call, the copy tests read back the target and list its folder, so damaged
 * contents or a leftover file would show. Failures are expected as a thrown Failure, whose number
 * is compared with the system's error number. No test depends on what another one left behind.
 */
#include "slideshow/FileTools.h"

#include "support/Portability.h"
#include "support/SystemErrors.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "util/Failure.h"

#include <cerrno>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vistrelle {
namespace {

using test::TempDir;

// The name is what follows the last separator, so a path that ends in one, such as "/a/b/", has an
// empty name. A path without a separator is its own name, and the dot in "/dir.d/noext" plays no
// part.
TEST(FileToolsTest, GetFileNameIsTheLastComponent) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/Pics/beach.jpg", "beach.jpg"}, {"beach.jpg", "beach.jpg"}, {"/a/b/", ""},
        {"/a//show0.html", "show0.html"}, {"/dir.d/noext", "noext"},  {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileTools::GetFileName(test::Joined(c.path), 0), c.name) << c.path;
    }
}

// The width is a minimum and digits are not cut off: "7" at width 2 gains one zero, while "123" at
// width 2 and "5" at width 0 come back unchanged.
TEST(FileToolsTest, PadNumberPadsWithZerosOnTheLeft) {
    const struct {
        const char* digits;
        std::int16_t width;
        const char* padded;
    } cases[] = {
        {"7", 1, "7"},   {"7", 2, "07"},    {"10", 2, "10"},
        {"0", 3, "000"}, {"123", 2, "123"}, {"5", 0, "5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileTools::PadNumber(c.digits, c.width), c.padded) << c.digits << "/" << c.width;
    }
}

TEST(FileToolsTest, RandomNumberStaysWithinBothBounds) {
    FileTools tools;
    bool sawLower = false;
    bool sawUpper = false;
    // With four possible values, 2000 draws make it practically impossible for an even generator
    // to miss 1 or 4. An off-by-one that excluded a bound would therefore show in the flags below.
    for (int k = 0; k < 2000; ++k) {
        const auto value = tools.RandomNumber(1, 4);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 4);
        sawLower = sawLower || value == 1;
        sawUpper = sawUpper || value == 4;
    }
    EXPECT_TRUE(sawLower);
    EXPECT_TRUE(sawUpper);
    // A range of one value must still work and leaves no choice.
    EXPECT_EQ(tools.RandomNumber(1, 1), 1);
}

TEST(FileToolsTest, TwoFreshGeneratorsDrawDifferentSequences) {
    // Seeded afresh each time: two program starts must not shuffle alike.
    FileTools first;
    FileTools second;
    // Equal sequences by chance are out of the question with 32 draws from a million values, so a
    // match would mean that both generators began with the same seed.
    std::vector<std::int32_t> a;
    std::vector<std::int32_t> b;
    for (int k = 0; k < 32; ++k) {
        a.push_back(first.RandomNumber(1, 1000000));
        b.push_back(second.RandomNumber(1, 1000000));
    }
    EXPECT_NE(a, b);
}

TEST(FileToolsTest, CreateFolderMakesMissingParentsAndAcceptsAnExistingFolder) {
    TempDir dir;
    FileTools tools;
    tools.CreateFolder(dir / "a/b/c");
    EXPECT_TRUE(test::Exists(dir / "a/b/c"));
    EXPECT_NO_THROW(tools.CreateFolder(dir / "a/b/c"));
    // The same folder with a closing separator must count as existing, and the doubled separator
    // in the next path must not be taken for a folder with an empty name.
    EXPECT_NO_THROW(tools.CreateFolder(dir / "a/b/c/"));
    EXPECT_NO_THROW(tools.CreateFolder(dir / "x//y/"));
    EXPECT_TRUE(test::Exists(dir / "x/y"));
}

TEST(FileToolsTest, CreateFolderFailsWithTheSystemsNumberWhenAFileIsInTheWay) {
    TempDir dir;
    dir.Write("plain", "data");
    FileTools tools;
    // The file stands in the way in two places: as the folder asked for, and as a parent of it.
    // The system reports these differently, so each path carries its own expected number.
    const std::pair<std::string, int> cases[] = {{dir / "plain", test::kErrorNotAFolder},
                                                 {dir / "plain/sub", test::kErrorFileAbove}};
    for (const auto& [path, number] : cases) {
        try {
            tools.CreateFolder(path);
            ADD_FAILURE() << "no failure for " << path;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), number) << path;
            EXPECT_EQ(failure.description(), test::SystemDescription(number));
            EXPECT_EQ(failure.subject(), path);
        }
    }
    EXPECT_EQ(test::ReadFile(dir / "plain"), "data");
}

#ifdef _WIN32
POSIX_ONLY_TEST(FileToolsTest, CreateFolderInAnUnwritableFolderFails,
                "mode bits and another user, which Windows does not have")
#else
TEST(FileToolsTest, CreateFolderInAnUnwritableFolderFails) {
    TempDir dir;
    dir.MakeFolder("locked");
    // The call below runs as another user, who must be able to get as far as "locked" for its
    // missing write permission to be what stops the call.
    test::OpenToEveryone(dir.path());
    ::chmod((dir / "locked").c_str(), 0555);
    // A privileged user is not held back by mode bits, so the call has to run without privileges.
    // The result comes back as a plain number, with 0 for no failure, which the comparison with
    // EACCES then rejects.
    const int result = test::RunUnprivileged([&] {
        try {
            FileTools().CreateFolder(dir / "locked/out");
        } catch (const Failure& failure) {
            return failure.number();
        }
        return 0;
    });
    EXPECT_EQ(result, EACCES);
}
#endif

TEST(FileToolsTest, CopyFileReplacesAnOlderFileAndKeepsNoTemporaryFile) {
    TempDir dir;
    const auto source = dir.Write("in/pic.jpg", std::string(300000, 'p'));
    const auto target = dir.Write("out/pic.jpg", "older and longer contents");
    FileTools tools;
    EXPECT_EQ(tools.CopyFile(source, target, 0), CopyOutcome::Copied);
    EXPECT_EQ(test::ReadFile(target), std::string(300000, 'p'));
    // Comparing the whole listing, not just looking for pic.jpg, is what catches a temporary file
    // left beside it.
    EXPECT_EQ(test::ListFolder(dir / "out"), std::vector<std::string>{"pic.jpg"});
}

TEST(FileToolsTest, CopyFileOntoItselfLeavesTheFileWhole) {
    TempDir dir;
    const auto source = dir.Write("pic.jpg", "the only copy");
    FileTools tools;
    EXPECT_EQ(tools.CopyFile(source, source, 0), CopyOutcome::SameFile);
    // The doubled separator makes the two paths differ as text although they name one file, so
    // comparing the strings would not be enough to recognise it.
    EXPECT_EQ(tools.CopyFile(source, dir.path() + "//pic.jpg", 0), CopyOutcome::SameFile);
    EXPECT_EQ(test::ReadFile(source), "the only copy");
}

TEST(FileToolsTest, CopyFileOfAMissingSourceFailsAndLeavesTheTargetAlone) {
    TempDir dir;
    const auto target = dir.Write("out/pic.jpg", "earlier copy");
    try {
        FileTools().CopyFile(dir / "gone.jpg", target, 0);
        // ADD_FAILURE records the failure without leaving the test, so the target is still checked
        // below.
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), test::kErrorNotFound);
        EXPECT_EQ(failure.subject(), dir / "gone.jpg");
    }
    EXPECT_EQ(test::ReadFile(target), "earlier copy");
    EXPECT_EQ(test::ListFolder(dir / "out"), std::vector<std::string>{"pic.jpg"});
}

} // namespace
} // namespace vistrelle
