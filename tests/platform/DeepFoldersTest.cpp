#include "support/RunFixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrelle {
namespace {

// Makes `depth` nested folders of 200-byte names below `top` (deeper than any one path the
// system takes) with `file` at the bottom; returns the bottom file's full path.
std::string DeepFile(const std::string& top, int depth, const std::string& contents) {
    const std::string name(200, 'd');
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
}

TEST(DeepFoldersTest, FilesBelowThePathLimitAreFoundAndCopied) {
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

} // namespace
} // namespace vistrelle
