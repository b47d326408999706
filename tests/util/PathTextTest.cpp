#include "util/PathText.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

// The paths are written with '/'; on a system with another separator they are translated.
std::string P(std::string path) {
    for (char& c : path) {
        if (c == '/') {
            c = kSeparator;
        }
    }
    return path;
}

TEST(PathTextTest, SplitsAPathAtItsLastSeparator) {
    const struct {
        const char* path;
        const char* folderPart;
        const char* fileName;
        const char* extension;
        const char* folder;
    } cases[] = {
        {"/Pics/beach.jpg", "/Pics/", "beach.jpg", "jpg", "/Pics"},
        {"beach.jpg", "", "beach.jpg", "jpg", "."},
        {"/a/b/", "/a/b/", "", "", "/a/b"},
        {"/a//show0.html", "/a//", "show0.html", "html", "/a/"},
        {"/dir.d/noext", "/dir.d/", "noext", "", "/dir.d"},
        {"/archive.tar.MPEG", "/", "archive.tar.MPEG", "MPEG", "/"},
        {"/a/trailing.", "/a/", "trailing.", "", "/a"},
        {".hidden", "", ".hidden", "hidden", "."},
        {"/", "/", "", "", "/"},
        {"", "", "", "", "."},
    };
    // FolderPart keeps the separators and FolderOf drops one: "/a//show0.html" gives "/a//" and
    // "/a/". The root stays "/", and a path without a separator has the folder ".".
    for (const auto& c : cases) {
        const std::string path = P(c.path);
        EXPECT_EQ(FolderPart(path), P(c.folderPart)) << c.path;
        EXPECT_EQ(FileNameOf(path), c.fileName) << c.path;
        // The last dot of the file name counts, not one in a folder: "/dir.d/noext" has no
        // extension, while ".hidden" has "hidden".
        EXPECT_EQ(ExtensionOf(path), c.extension) << c.path;
        EXPECT_EQ(FolderOf(path), P(c.folder)) << c.path;
        // The folder part and the file name are the whole path again.
        EXPECT_EQ(std::string(FolderPart(path)) + std::string(FileNameOf(path)), path);
    }
}

// A page-relative address ("web-ready/b_city.jpg", "./a:b.jpg") is written with "/" on every
// system, and Windows takes "/" as a separator in any path: there a name ends at either.
TEST(PathTextTest, AnAddressWithSlashesGivesItsFileName) {
    const struct {
        const char* path;
        const char* folderPart;
        const char* fileName;
    } cases[] = {
        {"web-ready/b_city.jpg", "web-ready/", "b_city.jpg"},
        {"./a:b.jpg", "./", "a:b.jpg"},
        {"web-ready/thumbnails/c.jpg", "web-ready/thumbnails/", "c.jpg"},
#ifdef _WIN32
        {"C:\\Pics/sub\\x.jpg", "C:\\Pics/sub\\", "x.jpg"},
        {"C:/Pics/y.jpg", "C:/Pics/", "y.jpg"},
#endif
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNameOf(c.path), c.fileName) << c.path;
        EXPECT_EQ(FolderPart(c.path), c.folderPart) << c.path;
        EXPECT_EQ(ExtensionOf(c.path), "jpg") << c.path;
    }
}

TEST(PathTextTest, JoinsWithOneSeparator) {
    EXPECT_EQ(JoinPath(P("/out"), "show0.html"), P("/out/show0.html"));
    EXPECT_EQ(JoinPath(P("/out/"), "show0.html"), P("/out//show0.html")); // as typed: kept
    // An empty folder still gets its separator, so the result starts at the root.
    EXPECT_EQ(JoinPath("", "x"), P("/x"));
    EXPECT_EQ(WithSeparator(P("/pics")), P("/pics/"));
    EXPECT_EQ(WithSeparator(P("/pics/")), P("/pics/"));
    EXPECT_EQ(WithSeparator(""), P("/"));
    EXPECT_EQ(WithoutTrailingSeparators(P("/a/b//")), P("/a/b"));
    EXPECT_EQ(WithoutTrailingSeparators(P("/a/b")), P("/a/b"));
    // Separators alone are trimmed to nothing, whereas FolderOf keeps the root.
    EXPECT_EQ(WithoutTrailingSeparators(P("///")), "");
}

} // namespace
} // namespace vistrelle
