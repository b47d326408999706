#include "platform/Platform.h"
#include "support/Portability.h"
#include "support/RunFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vistrelle {
namespace {

// Makes `depth` nested folders of 200-byte names below `top` (deeper than any one path the
// system takes) with `file` at the bottom; returns the bottom file's full path.
std::string DeepFile(const std::string& top, int depth, const std::string& contents) {
    const std::string name(200, 'd');
#ifdef _WIN32
    // Windows takes a path of up to 32,767 characters with the \\?\ prefix, which the
    // platform layer gives every path.
    std::string path = top;
    for (int k = 0; k < depth; ++k) {
        path += "\\" + name;
    }
    platform::CreateFolders(path);
    platform::WriteFileReplacing(path + "\\deep.jpg", {contents});
    return path + "\\deep.jpg";
#else
    std::string path = top;
    int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_GE(folder, 0);
    for (int k = 0; k < depth; ++k) {
        EXPECT_EQ(::mkdirat(folder, name.c_str(), 0755), 0);
        const int next = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
        EXPECT_GE(next, 0);
        ::close(folder);
        folder = next;
        path += "/" + name;
    }
    const int fd = ::openat(folder, "deep.jpg", O_WRONLY | O_CREAT, 0644);
    EXPECT_EQ(::write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    ::close(fd);
    ::close(folder);
    return path + "/deep.jpg";
#endif
}

TEST(DeepFoldersTest, FilesBelowThePathLimitAreFoundAndCopied) {
    if (test::UnderWine()) {
        GTEST_SKIP() << "Wine maps every path to a Linux path, which stops at 4,096 bytes";
    }
    test::RunFixture run;
    run.dir.Write("src/top.jpg", "on top");
    const std::string deep = DeepFile(run.dir / "src", 30, "six thousand bytes down");
    ASSERT_GT(deep.size(), 6000u);
    run.settings.Set(CheckBox::chkSubdirs, 1);
    run.settings.Set(CheckBox::chkCopyImages, 1);
    ASSERT_TRUE(run.Run().completed);
    EXPECT_NE(std::find(run.log.lines.begin(), run.log.lines.end(), "Found 2 files."),
              run.log.lines.end());
    EXPECT_EQ(test::ReadFile(run.out("deep.jpg")), "six thousand bytes down");
    EXPECT_EQ(test::ReadFile(run.out("top.jpg")), "on top");
    // Without copying, the page names the deep file where it is.
    run.settings.Set(CheckBox::chkCopyImages, 0);
    ASSERT_TRUE(run.Run().completed);
    const std::string page = test::ReadFile(run.out("show1.html")); // after the top folder's
    EXPECT_NE(page.find("src=\"" + deep + "\""), std::string::npos) << page.substr(0, 400);
}

#ifdef _WIN32
POSIX_ONLY_TEST(DeepFoldersTest, AnOutputFolderNearThePathLimitTakesItsPagesAgain,
                "the limit is POSIX's PATH_MAX; Windows paths get the long-path prefix")
#else
TEST(DeepFoldersTest, AnOutputFolderNearThePathLimitTakesItsPagesAgain) {
    test::RunFixture run;
    run.dir.Write("src/a.jpg", "the picture");
    // Room for "/show0.html" within the limit, not for a temporary file's name beside it.
    std::string output = run.dir / "out";
    while (output.size() + 201 < 4080) {
        output += "/" + std::string(200, 'o');
    }
    output += "/" + std::string(4080 - output.size() - 1, 'o');
    ASSERT_EQ(output.size(), 4080u);
    run.settings.Set(TextField::Text2, output);
    run.settings.Set(CheckBox::chkCopyImages, 1);
    for (int round = 0; round < 2; ++round) { // the second replaces the first's pages and copy
        ASSERT_TRUE(run.Run().completed) << round;
    }
    EXPECT_EQ(test::ReadFile(output + "/a.jpg"), "the picture");
    EXPECT_NE(test::ReadFile(output + "/show0.html").find("a.jpg"), std::string::npos);
}
#endif

} // namespace
} // namespace vistrelle
