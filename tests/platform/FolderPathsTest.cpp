/*
 * Checks how the platform layer treats folder paths: the form they take in a page's addresses, how
 * relative ones become absolute, and what is said of an output folder that is a dangling link.
 * AddressPath, AbsolutePath and CreateFolders are called directly, and one full run confirms that
 * the address rule reaches the written page.
 */
#include "platform/Platform.h"
#include "support/Portability.h"
#include "support/RunFixture.h"
#include "support/TempDir.h"
#include "util/Failure.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vistrelle {
namespace {

#ifdef _WIN32
POSIX_ONLY_TEST(FolderPathsTest, AddressPathsNeverStartWithTwoSeparators,
                "two leading separators name a share on Windows, and stay")
#else
TEST(FolderPathsTest, AddressPathsNeverStartWithTwoSeparators) {
    // Only the separators at the start are reduced to one. The doubled one inside "/photos//a.jpg"
    // stays, and relative or empty paths pass unchanged.
    const struct {
        const char* path;
        const char* address;
    } cases[] = {
        {"//photos/x/a.jpg", "/photos/x/a.jpg"},
        {"///photos/a.jpg", "/photos/a.jpg"},
        {"/photos//a.jpg", "/photos//a.jpg"},
        {"/a.jpg", "/a.jpg"},
        {"photos/a.jpg", "photos/a.jpg"},
        {"//", "/"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::AddressPath(c.path), c.address) << c.path;
    }
}
#endif

#ifdef _WIN32
POSIX_ONLY_TEST(FolderPathsTest, APageOfADoubleSlashSourceShowsOneSlash,
                "two leading separators name a share on Windows, and stay")
#else
TEST(FolderPathsTest, APageOfADoubleSlashSourceShowsOneSlash) {
    test::RunFixture run;
    run.dir.Write("src/a.jpg");
    // The / operator binds tighter than +, so this puts one more slash before the finished path:
    // "/tmp/x/src" would become "//tmp/x/src".
    run.settings.Set(TextField::Text1, "/" + run.dir / "src");
    run.Run();
    const std::string page = test::ReadFile(run.out("show0.html"));
    EXPECT_NE(page.find("src=\"" + run.src("a.jpg") + "\""), std::string::npos) << page;
    // No quoted value may start with two slashes, since a browser would read what follows them as
    // a host name.
    EXPECT_EQ(page.find("\"//"), std::string::npos) << page;
}
#endif

#ifdef _WIN32
POSIX_ONLY_TEST(FolderPathsTest, RelativePathsAreJoinedToTheCurrentFolderWithoutResolvingLinks,
                "symbolic links that Wine cannot create, and the shell's PWD")
#else
TEST(FolderPathsTest, RelativePathsAreJoinedToTheCurrentFolderWithoutResolvingLinks) {
    test::TempDir dir;
    // The same folder now has two names. The system reports the current folder as "real", and only
    // PWD can tell that it was entered through "link".
    std::filesystem::create_directory_symlink(dir.MakeFolder("real"), dir / "link");
    const std::string before = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir((dir / "link").c_str()), 0);
    const std::string current = dir / "link"; // as the shell names it
    const char* shellName = std::getenv("PWD");
    const std::string previousShellName = shellName == nullptr ? "" : shellName;
    ::setenv("PWD", current.c_str(), 1);
    // The path is joined as it stands, with "." and ".." left in: removing "pics/.." as text would
    // lead elsewhere if pics were a link.
    const struct {
        const char* path;
        std::string absolute;
    } cases[] = {
        {"pics", current + "/pics"},
        {"./pics/../x", current + "/./pics/../x"},
        {"/already/absolute", "/already/absolute"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::AbsolutePath(c.path), c.absolute) << c.path;
    }
    // A shell name that no longer leads here is not used.
    ::setenv("PWD", (dir / "elsewhere").c_str(), 1);
    // With PWD pointing elsewhere, the answer falls back to the system's own name for the current
    // folder, in which the link is resolved.
    EXPECT_EQ(platform::AbsolutePath("pics"), dir / "real/pics");
    ::setenv("PWD", previousShellName.c_str(), 1);
    // The current folder belongs to the whole process, so it is put back for the tests that follow
    // and before the TempDir goes.
    ASSERT_EQ(::chdir(before.c_str()), 0);
}
#endif

#ifdef _WIN32
POSIX_ONLY_TEST(FolderPathsTest, ADanglingOutputLinkIsCalledWhatItIs,
                "symbolic links, which Wine cannot create")
#else
TEST(FolderPathsTest, ADanglingOutputLinkIsCalledWhatItIs) {
    test::TempDir dir;
    std::filesystem::create_symlink(dir / "nowhere", dir / "out");
    try {
        platform::CreateFolders(dir / "out");
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), ENOENT);
        EXPECT_EQ(failure.description(), "A link to " + dir / "nowhere" + ", which does not exist");
        EXPECT_EQ(failure.subject(), dir / "out");
    }
    // The failure must come without side effects: the folder the link points to is not created on
    // the way.
    EXPECT_FALSE(test::Exists(dir / "nowhere"));
}
#endif

} // namespace
} // namespace vistrelle
