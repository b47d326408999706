/*
 * Checks which address a page uses for a media file: relative with "/" when the file lies inside
 * the output folder, otherwise the media path itself. The table is written with "/" and turned
 * into the system's separator before the call, so one set of cases serves both systems. Roots
 * differ too much for that and have a test per system.
 */
#include "slideshow/MediaAddress.h"

#include "util/PathText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vistrelle {
namespace {

// The path with every "/" as this system's separator.
std::string Native(std::string path) {
    for (char& c : path) {
        if (c == '/') {
            c = kSeparator;
        }
    }
    return path;
}

struct AddressCase {
    const char* what;
    std::string folder;
    std::string media;
    std::string address; // in the "/" form; an absolute path is the media path as it is
};

// Being inside is decided by whole path parts, so "/show/outside" is not in "/show/out", and a
// path with ".." after the folder counts as outside. The "./" before "c:x.jpg" keeps a browser
// from reading "c:" as a scheme; after "web/" a colon can't be mistaken for one.
TEST(MediaAddressTest, NamesFilesInsideTheOutputFolderRelatively) {
    const std::vector<AddressCase> cases = {
        {"a copy", "/show/out", "/show/out/beach.jpg", "beach.jpg"},
        {"a folder given with its separator", "/show/out/", "/show/out/beach.jpg", "beach.jpg"},
        {"below a sub-folder", "/show/out", "/show/out/web/beach.jpg", "web/beach.jpg"},
        {"doubled separators inside", "/show/out", "/show/out//web//a.jpg", "web/a.jpg"},
        {"a colon in the first part", "/show/out", "/show/out/c:x.jpg", "./c:x.jpg"},
        {"a colon further down", "/show/out", "/show/out/web/c:x.jpg", "web/c:x.jpg"},
        {"markup stays for the escaping", "/o", "/o/a&b #1%.jpg", "a&b #1%.jpg"},
        {"outside the output folder", "/show/out", "/show/pics/beach.jpg", "/show/pics/beach.jpg"},
        {"a folder whose name starts the same", "/show/out", "/show/outside/a.jpg",
         "/show/outside/a.jpg"},
        {"climbing out again", "/show/out", "/show/out/../pics/a.jpg", "/show/out/../pics/a.jpg"},
        {"the folder itself", "/show/out", "/show/out/", "/show/out/"},
        {"no output folder", "", "/pics/a.jpg", "/pics/a.jpg"},
        {"letter case counts", "/show/Out", "/show/out/a.jpg", "/show/out/a.jpg"},
    };
    for (const auto& c : cases) {
        std::string expected = c.address;
        // Only addresses that stay absolute keep the system's separator. Relative ones are
        // expected with "/" on both systems, so they are left alone.
        if (!expected.empty() && expected[0] == '/') {
            expected = Native(expected);
        }
        EXPECT_EQ(MediaAddress(Native(c.folder), Native(c.media)), expected) << c.what;
    }
}

#ifndef _WIN32
// The root already ends in its separator, so a folder given this way must not require a second one
// before the file name.
TEST(MediaAddressTest, TheRootHoldsEveryFile) {
    EXPECT_EQ(MediaAddress("/", "/a/b.jpg"), "a/b.jpg");
    // A browser reads "//host/..." as a host: outside files keep AddressPath's single separator.
    EXPECT_EQ(MediaAddress("/out", "//pics/a.jpg"), "/pics/a.jpg");
}
#else
TEST(MediaAddressTest, ADriveRootHoldsItsFiles) {
    EXPECT_EQ(MediaAddress("C:\\", "C:\\pics\\a.jpg"), "pics/a.jpg");
    EXPECT_EQ(MediaAddress("C:\\out", "D:\\out\\a.jpg"), "D:\\out\\a.jpg");
}
#endif

} // namespace
} // namespace vistrelle
