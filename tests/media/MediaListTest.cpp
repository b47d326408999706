/*
 * Checks that MediaList gives back the paths put into it, whether they came whole, as folder and
 * name, or as folder and number. In the last form AddListed notes numbers first and AdoptNames
 * then supplies the TextArena they point into, so the tests compare such lists after that call.
 * Reordering, copying and clearing are checked on top of this.
 */
#include "media/MediaList.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace vistrelle {
namespace {

TEST(MediaListTest, GivesBackEveryPathAsItWasAdded) {
    // Folders that come back after others, a file at no folder at all, names of any bytes.
    std::vector<std::string> paths = {
        "/p/a/1.jpg", "/p/a/2.jpg", "/p/b/1.jpg",       "/p/a/3.jpg", "x.png",
        "/p/b/",      "/1.gif",     "/p/a/caf\xE9.jpg", "/p/a/1.jpg", "/p/a/ sp ace .avi"};
    MediaList list;
    for (auto& path : paths) {
        // Changed in place through the reference, so the comparisons below use the same form that
        // went into the list.
        path = test::Joined(path); // split at the platform's separator
        list.push_back(path);
    }
    ASSERT_EQ(list.size(), paths.size());
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), paths);
    // The split is after the last separator, which stays with the folder. So "x.png" has an empty
    // folder and "/p/b/" an empty name.
    EXPECT_EQ(list.Folder(3), test::Joined("/p/a/"));
    EXPECT_EQ(list.Name(3), "3.jpg");
    EXPECT_EQ(list.Folder(4), "");
    EXPECT_EQ(list.Name(5), "");
    EXPECT_EQ(list[7], test::Joined("/p/a/caf\xE9.jpg"));
    // Its iterator steps back as well as on.
    std::vector<std::string> backwards;
    // end() has no element, so the step back comes before the read.
    for (auto it = list.end(); it != list.begin();) {
        backwards.push_back(*--it);
    }
    EXPECT_EQ(backwards, std::vector<std::string>(paths.rbegin(), paths.rend()));
}

TEST(MediaListTest, FolderAndNameMakeThePath) {
    MediaList list;
    list.Add("/p/a/", "1.jpg");
    list.Add("/p/b/", "1.jpg");
    list.Add("/p/a/", "2.jpg");
    EXPECT_EQ(list, (MediaList{"/p/a/1.jpg", "/p/b/1.jpg", "/p/a/2.jpg"}));
}

TEST(MediaListTest, ReorderAndCopies) {
    const MediaList original = {"/p/a.jpg", "/q/b.jpg", "/p/c.jpg"};
    MediaList copy = original;
    // Each number is the old place of the entry that moves there: a, b, c with {2, 0, 1} becomes
    // c, a, b.
    copy.Reorder({2, 0, 1});
    EXPECT_EQ(copy, (MediaList{"/p/c.jpg", "/p/a.jpg", "/q/b.jpg"}));
    EXPECT_EQ(original, (MediaList{"/p/a.jpg", "/q/b.jpg", "/p/c.jpg"}));
    EXPECT_FALSE(copy == original);
    copy = original;
    EXPECT_EQ(copy, original);
    copy.clear();
    EXPECT_TRUE(copy.empty());
    copy.push_back("/r/d.jpg");
    EXPECT_EQ(copy, MediaList{"/r/d.jpg"});
}

TEST(MediaListTest, NamesListedElsewhereAreAdoptedWhole) {
    TextArena names;
    for (const char* name : {"skipped.txt", "a.jpg", "b.jpg", "c.png"}) {
        names.Add(name);
    }
    MediaList list;
    // The number is a place in names counted from 0, so 2 is b.jpg, and skipped.txt stays in the
    // arena unused.
    list.AddListed("/p/", 2);
    list.AddListed("/q/", 1);
    list.AddListed("/p/", 3);
    list.AdoptNames(std::move(names));
    EXPECT_EQ(list, (MediaList{"/p/b.jpg", "/q/a.jpg", "/p/c.png"}));
    // Reordered and copied like any other list, and added to by name afterwards.
    list.Reorder({2, 0, 1});
    MediaList copy = list;
    copy.push_back("/r/d.jpg");
    EXPECT_EQ(copy, (MediaList{"/p/c.png", "/p/b.jpg", "/q/a.jpg", "/r/d.jpg"}));
}

TEST(MediaListTest, AdoptingNamesThatCannotBeTheListsFails) {
    MediaList named;
    named.Add("/p/", "a.jpg");
    TextArena one;
    one.Add("b.jpg");
    // The list already holds a name of its own, so it refuses the arena and keeps its entry.
    EXPECT_THROW(named.AdoptNames(std::move(one)), std::logic_error);
    EXPECT_EQ(named, MediaList{"/p/a.jpg"});

    MediaList listed;
    listed.AddListed("/p/", 1);
    TextArena short_;
    // With one name the only valid number is 0, and the list asks for 1.
    short_.Add("only.jpg");
    EXPECT_THROW(listed.AdoptNames(std::move(short_)), std::logic_error);
}

} // namespace
} // namespace vistrelle
