/*
 * Runs FileFinder over real folder trees in temporary directories and compares the events it
 * sends, in their order, with the expected ones. Recorder turns each event into a line of text and
 * Search makes one walk with a new finder, so a whole walk is compared as one list of strings.
 * Several tests keep one finder for many searches instead, to show that its kept listing reports
 * what new walks would, until the folder changes or the names are handed over. The finder gets a
 * pointer to its events object, so that object has to live as long as the searches do.
 */
#include "media/FileFinder.h"

#include "support/Portability.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <cerrno>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vistrelle {
namespace {

using test::Joined;
using test::TempDir;

// Records events as text: "D <directory>", "F <path>|<name>" and "U <directory> <error>".
class Recorder : public FileFinderEvents {
public:
    void BrowsingDirectory(const std::string& Directory) override {
        events.push_back("D " + Directory);
    }
    // The name comes first in the call but last in the text, so that a line reads as folder, bar,
    // name: "F /root/|a.jpg". The folder part ends in a separator, unlike the folder of a "D"
    // line.
    void FoundFile(const std::string& FileName, const std::string& Path) override {
        events.push_back("F " + Path + "|" + FileName);
    }
    // The error is an errno value written as a number, so the expected lines build theirs from
    // EACCES in the same way.
    void UnreadableDirectory(const std::string& Directory, int error) override {
        events.push_back("U " + Directory + " " + std::to_string(error));
    }
    // Grows over all searches made with this recorder. A test that wants the events of the next
    // search alone has to clear it first.
    std::vector<std::string> events;
};

// Each call makes its own finder, so no listing is left from an earlier search. This is what lets
// the reuse tests take its result as the measure for a finder that is kept.
std::vector<std::string> Search(const std::string& folder, const std::string& pattern,
                                bool subfolders) {
    Recorder recorder;
    FileFinder finder;
    finder.SetEvents(&recorder);
    finder.SetIncludeSubfolders(subfolders);
    finder.SetFolder(folder);
    finder.SetPattern(pattern);
    finder.Search(0, 0, 0, 0);
    return recorder.events;
}

TEST(FileFinderTest, AnnouncesAFolderThenItsFilesThenItsSubfoldersDepthFirst) {
    TempDir dir;
    const std::string root = dir / "root";
    // Written out of order on purpose, with mixed case and numbers of different length, so neither
    // creation order nor plain byte order would pass.
    for (const char* file : {"b.jpg", "IMG_10.jpg", "A.JPG", "IMG_2.jpg", "skip.png", "sub2/x.jpg",
                             "Sub/deep/z.jpg", "Sub/y.jpg", "sub10/w.jpg"}) {
        dir.Write(std::string("root/") + file);
    }
    // Letter case does not count in the order and runs of digits compare as numbers: A before b,
    // IMG_2 before IMG_10, sub2 before sub10. Sub/deep comes right after the files of Sub and
    // before sub2, which is what depth first means here.
    const std::vector<std::string> expected = {
        "D " + root,
        "F " + root + Joined("/|A.JPG"),
        "F " + root + Joined("/|b.jpg"),
        "F " + root + Joined("/|IMG_2.jpg"),
        "F " + root + Joined("/|IMG_10.jpg"),
        "D " + root + Joined("/Sub"),
        "F " + root + Joined("/Sub/|y.jpg"),
        "D " + root + Joined("/Sub/deep"),
        "F " + root + Joined("/Sub/deep/|z.jpg"),
        "D " + root + Joined("/sub2"),
        "F " + root + Joined("/sub2/|x.jpg"),
        "D " + root + Joined("/sub10"),
        "F " + root + Joined("/sub10/|w.jpg"),
    };
    EXPECT_EQ(Search(root, "*.jpg", true), expected);
}

TEST(FileFinderTest, WithoutSubfoldersOnlyTheStartFolderIsSearched) {
    TempDir dir;
    dir.Write("root/a.jpg");
    dir.Write("root/sub/b.jpg");
    const std::string root = dir / "root";
    // The subfolder holds a matching file, so going into it would show. It does not even get a "D"
    // line.
    EXPECT_EQ(Search(root, "*.jpg", false),
              (std::vector<std::string>{"D " + root, "F " + root + Joined("/|a.jpg")}));
}

TEST(FileFinderTest, AStartFolderEndingInASeparatorIsNotDoubled) {
    TempDir dir;
    dir.Write("root/a.jpg");
    dir.Write("root/sub/b.jpg");
    // The folder is announced just as it was given, closing slash included. The paths below it are
    // built on that slash, so the expected lines add "sub" and "|a.jpg" without another separator.
    const std::string root = dir / "root/";
    EXPECT_EQ(Search(root, "*.jpg", true),
              (std::vector<std::string>{"D " + root, "F " + root + "|a.jpg", "D " + root + "sub",
                                        "F " + root + Joined("sub/|b.jpg")}));
}

TEST(FileFinderTest, PatternsMatchInAnyLetterCase) {
    // A star also takes an empty run, so "*.mpg" fits ".mpg" and "*" fits an empty name. A
    // question mark takes exactly one character, so "a?c" does not fit "ac". The pattern has to
    // cover the whole name: "*.jpg" fails on "a.jpg.png", and "*.jpe" fails on "x.jpeg".
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.jpg", "x.jpg", true},      {"*.jpg", "X.JPG", true},     {"*.jpg", "x.jpeg", false},
        {"*.jpe", "x.jpeg", false},    {"*.jpeg", "x.jpe", false},   {"*.mpg", ".mpg", true},
        {"*.jpg", "a.jpg.png", false}, {"*.png", "a.jpg.png", true}, {"*.jpg", "jpg", false},
        {"a?c", "abc", true},          {"a?c", "ac", false},         {"*", "", true},
        {"*.JPG", "x.jpg", true},      {"*b*", "aXbY", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
    }
}

#ifdef _WIN32
POSIX_ONLY_TEST(FileFinderTest, ReportsRegularFilesAndLinksToThemOnly,
                "symbolic links that Wine cannot create, and FIFOs, which Windows does not have")
#else
TEST(FileFinderTest, ReportsRegularFilesAndLinksToThemOnly) {
    TempDir dir;
    const std::string root = dir / "root";
    dir.Write("root/real.jpg");
    // The name fits the pattern, so it is the kind of entry that keeps it out. With subfolders off
    // it gets no "D" line either.
    dir.MakeFolder("root/folder.jpg");
    // A link to a regular file counts as a file and is reported under the link's own name, beside
    // the file it leads to.
    ASSERT_EQ(::symlink((root + Joined("/real.jpg")).c_str(), (root + Joined("/link.jpg")).c_str()),
              0);
    // The target does not exist, so there is no regular file behind the matching name and no event
    // is expected.
    ASSERT_EQ(
        ::symlink((root + Joined("/missing")).c_str(), (root + Joined("/broken.jpg")).c_str()), 0);
    // A FIFO fits by name too but is no regular file.
    ASSERT_EQ(::mkfifo((root + Joined("/pipe.jpg")).c_str(), 0600), 0);
    EXPECT_EQ(Search(root, "*.jpg", false),
              (std::vector<std::string>{"D " + root, "F " + root + Joined("/|link.jpg"),
                                        "F " + root + Joined("/|real.jpg")}));
}
#endif

#ifdef _WIN32
POSIX_ONLY_TEST(FileFinderTest, FollowsLinkedFoldersButEntersNoFolderTwice,
                "symbolic links to folders, which Wine cannot create")
#else
TEST(FileFinderTest, FollowsLinkedFoldersButEntersNoFolderTwice) {
    TempDir dir;
    const std::string root = dir / "root";
    dir.Write("root/a/pic.jpg");
    dir.Write("elsewhere/far.jpg");
    ASSERT_EQ(::symlink(root.c_str(), (root + Joined("/a/loop")).c_str()), 0); // back to the top
    // The walk comes to a first, by name, so b leads to a folder already entered and is passed
    // over without a "D" line. The link a/loop, which leads to the start folder, is treated the
    // same.
    ASSERT_EQ(::symlink((root + Joined("/a")).c_str(), (root + Joined("/b")).c_str()),
              0); // a second way in
    // This target lies outside the start folder and has not been entered yet, so it is walked. Its
    // files are reported under the link's path, root/c, not under elsewhere.
    ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (root + Joined("/c")).c_str()), 0);
    EXPECT_EQ(Search(root, "*.jpg", true),
              (std::vector<std::string>{
                  "D " + root, "D " + root + Joined("/a"), "F " + root + Joined("/a/|pic.jpg"),
                  "D " + root + Joined("/c"), "F " + root + Joined("/c/|far.jpg")}));
}
#endif

TEST(FileFinderTest, AMissingOrEmptyStartFolderGivesNoEvents) {
    TempDir dir;
    // Neither start folder is announced, and the missing one is not reported as unreadable.
    EXPECT_TRUE(Search(dir / "missing", "*.jpg", true).empty());
    EXPECT_TRUE(Search("", "*.jpg", true).empty());
}

#ifdef _WIN32
POSIX_ONLY_TEST(FileFinderTest, AnUnreadableSubfolderGivesNoFilesAndTheWalkGoesOn,
                "mode bits and another user, which Windows does not have")
#else
TEST(FileFinderTest, AnUnreadableSubfolderGivesNoFilesAndTheWalkGoesOn) {
    TempDir dir;
    const std::string root = dir / "root";
    dir.Write("root/a/secret.jpg");
    dir.Write("root/b/open.jpg");
    // The tree is opened first and the one folder closed after it, so that opening the tree cannot
    // undo the closing.
    test::OpenToEveryone(dir.path());
    ::chmod((root + Joined("/a")).c_str(), 0);
    std::vector<std::string> events;
    const int pipeResult = test::RunUnprivileged([&] {
        // In a child process the events come back through the exit status: 1 when as expected.
        // Said once for the walk, not again by the searches that reuse its listing.
        Recorder recorder;
        FileFinder finder;
        finder.SetEvents(&recorder);
        finder.SetIncludeSubfolders(true);
        finder.SetFolder(root);
        std::vector<std::string> expected;
        for (const char* pattern : {"*.jpg", "*.png"}) {
            finder.SetPattern(pattern);
            finder.Search(0, 0, 0, 0);
            expected.insert(expected.end(), {"D " + root, "D " + root + Joined("/a")});
            // The size is 2 just once, right after the first insert into the empty list. The first
            // pass ends with 5 lines, so the second stands at 7 here and expects no second "U"
            // line, though the locked folder is announced again.
            if (expected.size() == 2) {
                expected.push_back("U " + root + Joined("/a") + " " + std::to_string(EACCES));
            }
            expected.push_back("D " + root + Joined("/b"));
            // open.jpg fits the first pattern alone, so the "*.png" pass expects folder lines and
            // no file.
            if (std::string(pattern) == "*.jpg") {
                expected.push_back("F " + root + Joined("/b/|open.jpg"));
            }
        }
        return recorder.events == expected ? 1 : 2;
    });
    EXPECT_EQ(pipeResult, 1);
}
#endif

TEST(FileFinderTest, LaterSearchesReportExactlyWhatFreshWalksWould) {
    TempDir dir;
    const std::string root = dir / "root";
    for (const char* file : {"a.jpg", "b.PNG", "c.gif", "s/d.jpg", "s/t/e.png", "u/f.gif"}) {
        dir.Write(std::string("root/") + file);
    }
    Recorder reused;
    FileFinder finder;
    finder.SetEvents(&reused);
    finder.SetIncludeSubfolders(true);
    finder.SetFolder(root);
    std::vector<std::string> fresh;
    // "*.jpg" comes back at the end to show that searching does not use up or change the kept
    // listing.
    for (const char* pattern : {"*.jpg", "*.png", "*.gif", "*.jpg"}) {
        finder.SetPattern(pattern);
        finder.Search(0, 0, 0, 0);
        // The same pattern through a new finder on the unchanged tree. The two lists grow side by
        // side, so the one comparison at the end covers all four searches.
        const auto walk = Search(root, pattern, true);
        fresh.insert(fresh.end(), walk.begin(), walk.end());
    }
    EXPECT_EQ(reused.events, fresh);
}

TEST(FileFinderTest, AListingOfTheSearchesPatternsReportsWhatFullListingsWould) {
    TempDir dir;
    const std::string root = dir / "root";
    // pages.jpg is a folder whose name looks like a picture, and it holds one file of a listed
    // pattern and one of another. The html files are there to be left out of the listing.
    for (const char* file : {"a.jpg", "b.PNG", "show0.html", "show1.html", "s/d.jpg", "s/notes.txt",
                             "pages.jpg/show0.html", "pages.jpg/e.png"}) {
        dir.Write(std::string("root/") + file);
    }
    const std::vector<std::string> patterns = {"*.jpg", "*.png"};
    Recorder listed;
    FileFinder finder;
    finder.SetEvents(&listed);
    finder.SetIncludeSubfolders(true);
    finder.SetFolder(root);
    // Set before the first search, since that search makes the listing the later ones use.
    finder.SetListedPatterns(patterns);
    std::vector<std::string> full;
    for (const auto& pattern : patterns) {
        finder.SetPattern(pattern);
        finder.Search(0, 0, 0, 0);
        // Search sets no listed patterns, so this walk starts from a full listing.
        const auto walk = Search(root, pattern, true);
        full.insert(full.end(), walk.begin(), walk.end());
    }
    EXPECT_EQ(listed.events, full);
    // A folder is entered whatever its name; files of other patterns were never kept.
    listed.events.clear();
    // The html files are still on the disk, so a new read of the folders would report them.
    // Getting the three folder lines alone shows that the search used the narrowed listing.
    finder.SetPattern("*.html");
    finder.Search(0, 0, 0, 0);
    EXPECT_EQ(listed.events,
              (std::vector<std::string>{"D " + root, "D " + root + Joined("/pages.jpg"),
                                        "D " + root + Joined("/s")}));
}

TEST(FileFinderTest, ChangingTheFolderReadsTheNewFolder) {
    TempDir dir;
    dir.Write("one/a.jpg");
    dir.Write("two/b.jpg");
    Recorder recorder;
    FileFinder finder;
    finder.SetEvents(&recorder);
    // Set once, it still holds after the folder is changed.
    finder.SetPattern("*.jpg");
    finder.SetFolder(dir / "one");
    finder.Search(0, 0, 0, 0);
    finder.SetFolder(dir / "two");
    finder.Search(0, 0, 0, 0);
    // The slash operator binds tighter than plus, so each path is put together before the text
    // around it is added.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"D " + dir / "one", "F " + dir / "one/" + "|a.jpg",
                                        "D " + dir / "two", "F " + dir / "two/" + "|b.jpg"}));
}

// A file found is numbered in the names the finder hands over, in every search of the listing,
// and the search after the hand-over reads the folder anew.
TEST(FileFinderTest, FoundFilesAreNumberedInTheNamesHandedOver) {
    TempDir dir;
    for (const char* file : {"root/b.jpg", "root/a.png", "root/s/c.jpg", "root/s/d.png"}) {
        dir.Write(file);
    }
    // Asks the finder for the number during the event, while the finder stands at the file being
    // reported, and keeps it beside the name. It holds a reference to the finder, which therefore
    // has to be declared before it.
    class Numbers : public FileFinderEvents {
    public:
        explicit Numbers(const FileFinder& finder) : finder_(finder) {}
        void BrowsingDirectory(const std::string&) override {}
        void FoundFile(const std::string& FileName, const std::string&) override {
            found.emplace_back(FileName, finder_.FoundNumber());
        }
        std::vector<std::pair<std::string, std::size_t>> found;

    private:
        const FileFinder& finder_;
    };
    FileFinder finder;
    Numbers numbers(finder);
    finder.SetEvents(&numbers);
    finder.SetIncludeSubfolders(true);
    finder.SetFolder(dir / "root");
    for (const char* pattern : {"*.jpg", "*.png"}) {
        finder.SetPattern(pattern);
        finder.Search(0, 0, 0, 0);
    }
    // Taken after both searches, since the numbers noted in either of them count in this one
    // arena.
    const TextArena names = finder.TakeListedNames();
    // Both "*.jpg" and both "*.png" files are in it: a number is a place among the listed names,
    // not among the matches of one search.
    ASSERT_EQ(names.size(), 4u);
    ASSERT_EQ(numbers.found.size(), 4u);
    for (const auto& [name, number] : numbers.found) {
        // This stops the test before a number out of range is used as an index.
        ASSERT_LT(number, names.size()) << name;
        EXPECT_EQ(names[number], name);
    }
    // Without a new read the search would find b.jpg and c.jpg again, 2 files. The third can come
    // only from reading the folder after this write.
    dir.Write("root/e.jpg");
    numbers.found.clear();
    finder.SetPattern("*.jpg");
    finder.Search(0, 0, 0, 0);
    EXPECT_EQ(numbers.found.size(), 3u); // b, e and c: the folder was read again
}

} // namespace
} // namespace vistrelle
