/*
 * Checks the text record that remembers web-ready copies: that an entry comes back from its line
 * unchanged, that a damaged or foreign line or file yields nothing, and that an entry is reused
 * only for the same source and a size that would give the same result. Most tests start from one
 * fully filled entry and change a single thing, so a failure points at that change. Entries go
 * through LineOf and FromLine singly, or through Put, Write and Read as a whole file, and are then
 * compared field by field.
 */
#include "convert/WebReadyRecord.h"

#include "support/Portability.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vistrelle {
namespace {

// Each number is picked to show a loss of width: the size is beyond a signed 32-bit integer, and
// the modification times are beyond 2^53, so a trip through a double would change their last
// digits. The kind is Clip, which the damage test below relies on.
WebReadyEntry Entry(std::string name, std::string poster = "") {
    WebReadyEntry entry;
    entry.source = {2049, 123456789012345};
    entry.sourceSize = 4'000'000'000ull;
    entry.sourceModified = 1'797'635'664'674'284'885;
    entry.kind = WebReadyEntry::Kind::Clip;
    entry.maxSize = 2560;
    entry.longEdge = 4032;
    entry.browsersShow = true;
    entry.thumbnail = true;
    entry.name = std::move(name);
    entry.poster = std::move(poster);
    entry.madeSize = 77409;
    entry.madeModified = 1'797'635'669'018'285'074;
    return entry;
}

// Compares with EXPECT, not ASSERT, so one run reports each field that differs. A field added to
// WebReadyEntry must be added here too, or its loss goes unseen.
void ExpectSame(const WebReadyEntry& a, const WebReadyEntry& b) {
    EXPECT_EQ(a.source, b.source);
    EXPECT_EQ(a.sourceSize, b.sourceSize);
    EXPECT_EQ(a.sourceModified, b.sourceModified);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.maxSize, b.maxSize);
    EXPECT_EQ(a.longEdge, b.longEdge);
    EXPECT_EQ(a.browsersShow, b.browsersShow);
    EXPECT_EQ(a.thumbnail, b.thumbnail);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.poster, b.poster);
    EXPECT_EQ(a.madeSize, b.madeSize);
    EXPECT_EQ(a.madeModified, b.madeModified);
}

TEST(WebReadyRecordTest, AnyFileNameSurvivesTheRecord) {
    // Tab and newline would clash with the record's own separators, and the percent sign with its
    // escapes: "%41.jpg" must come back as it is, not as "A.jpg". The last name is not valid
    // UTF-8, so names have to be treated as bytes.
    for (const char* name : {"IMG_0101.jpg", "tab\there.mp4", "line\nend.jpg", "cr\r.jpg",
                             "100%.jpg", "%41.jpg", "\x7f.jpg", "Zoë 写真.jpg", "\xff\xfe.jpg"}) {
        const WebReadyEntry entry = Entry(name, std::string(name) + ".poster.jpg");
        const std::string line = WebReadyRecord::LineOf(entry);
        EXPECT_EQ(line.find('\n'), std::string::npos) << name;
        WebReadyEntry back;
        ASSERT_TRUE(WebReadyRecord::FromLine(line, back)) << line;
        ExpectSame(back, entry);
    }
}

TEST(WebReadyRecordTest, LinesThatAreDamagedOrLeadOutOfTheFolderAreLeftOut) {
    const std::string good = WebReadyRecord::LineOf(Entry("a.mp4"));
    WebReadyEntry entry;
    ASSERT_TRUE(WebReadyRecord::FromLine(good, entry));
    const std::string tail = "\ta.mp4\t";
    ASSERT_EQ(good.substr(good.size() - tail.size()), tail);
    // The line without its last two fields, name and poster, so that the cases below can put their
    // own there.
    const std::string head = good.substr(0, good.size() - tail.size());
    // "%2e%2e" stands for ".." and "a%2fb" for "a/b", so looking at the raw text alone would not
    // catch them. "%4" is cut short and "%zz" is not hexadecimal.
    for (const std::string& line : {
             std::string(),
             good + "\tmore",
             head + "\t../../etc/passwd\t",
             head + "\t..\t",
             head + "\t.\t",
             head + "\t\t",
             head + "\tsub/a.mp4\t",
             head + "\tsub\\a.mp4\t",
             head + "\ta.mp4\t../p.jpg",
             head + "\t%2e%2e\t",
             head + "\ta%2fb\t",
             head + "\ta%00b\t",
             head + "\ta%4\t",
             head + "\ta%zz\t",
             "x" + good,
             "-" + good,
         }) {
        if (line == good) {
            continue;
        }
        EXPECT_FALSE(WebReadyRecord::FromLine(line, entry)) << line;
    }
    std::string kind = good;
    // The search finds the kind's letter, c for a clip. Counted from the tab before it, 1 is the
    // letter, and 3 and 5 are the two flags spoiled next.
    kind[kind.find("\tc\t") + 1] = 'x';
    EXPECT_FALSE(WebReadyRecord::FromLine(kind, entry));
    std::string shows = good;
    shows[shows.find("\tc\t") + 3] = '2';
    EXPECT_FALSE(WebReadyRecord::FromLine(shows, entry));
    std::string thumbnail = good;
    thumbnail[thumbnail.find("\tc\t") + 5] = 'y';
    EXPECT_FALSE(WebReadyRecord::FromLine(thumbnail, entry));
}

TEST(WebReadyRecordTest, WrittenAndReadBackWholeAndFoundOnlyForTheSameSource) {
    test::TempDir dir;
    WebReadyRecord record;
    const WebReadyEntry a = Entry("a.mp4", "a.poster.jpg");
    WebReadyEntry b = Entry("b.jpg");
    b.source.inode = 7;
    b.kind = WebReadyEntry::Kind::Picture;
    record.Put(a);
    record.Put(b);
    record.Write(dir / "record");
    const WebReadyRecord read = WebReadyRecord::Read(dir / "record");
    ASSERT_EQ(read.entries().size(), 2u);

    // Find must match identity, size and modification time together. Each change below is undone
    // before the next, so only one of them differs at a time.
    platform::FileLook look{a.source, a.sourceSize, a.sourceModified, 0};
    ASSERT_NE(read.Find(look), nullptr);
    ExpectSame(*read.Find(look), a);
    look.size += 1; // the source changed
    EXPECT_EQ(read.Find(look), nullptr);
    look.size -= 1;
    look.modified += 1;
    EXPECT_EQ(read.Find(look), nullptr);
    look.modified -= 1;
    look.identity.inode += 1; // another file
    EXPECT_EQ(read.Find(look), nullptr);

    // A record of another version, or none, is an empty one.
    dir.Write("other", "vistrelle-web-ready 2\n" + WebReadyRecord::LineOf(a) + "\n");
    // The line under the foreign header is a good one, so the header alone must empty the record.
    EXPECT_TRUE(WebReadyRecord::Read(dir / "other").entries().empty());
    EXPECT_TRUE(WebReadyRecord::Read(dir / "missing").entries().empty());
}

TEST(WebReadyRecordTest, AnEntryServesAnotherSizeOnlyWhereTheResultWouldBeTheSame) {
    using Kind = WebReadyEntry::Kind;
    // An edge of 0 means unknown: it lets an AsIs entry serve at 16, but a Clip made for 2560 does
    // not serve at 1920, since nothing shows that it fitted. With a known edge, a clip of 1920
    // made for 2560 serves at 1920, being within both sizes.
    const struct {
        Kind kind;
        std::uint32_t madeFor;
        std::uint32_t longEdge;
        bool browsersShow;
        std::uint32_t now;
        bool serves;
    } cases[] = {
        {Kind::AsIs, 2560, 800, true, 2560, true},
        {Kind::AsIs, 2560, 800, true, 1000, true},   // still fits
        {Kind::AsIs, 2560, 800, true, 640, false},   // must shrink now
        {Kind::AsIs, 2560, 0, true, 16, true},       // size never known (libvips cannot read it)
        {Kind::AsIs, 2560, 800, false, 2560, false}, // not a format the browsers show
        {Kind::Picture, 2560, 4032, true, 2560, true},
        {Kind::Picture, 2560, 4032, true, 1280, false}, // another size
        {Kind::Picture, 2560, 4032, true, 4096, false}, // now fits: copied as it is instead
        {Kind::Picture, 2560, 1000, false, 1280, true}, // HEIC within both: the same JPEG
        {Kind::Picture, 2560, 2000, false, 1280, false},
        {Kind::Picture, 1280, 2000, false, 2560, false}, // was shrunk
        {Kind::Clip, 2560, 0, false, 2560, true},
        {Kind::Clip, 2560, 0, false, 1920, false},
        {Kind::Clip, 2560, 1920, false, 1920, true},
        {Kind::Clip, 1280, 1920, false, 2560, false},
    };
    for (const auto& c : cases) {
        WebReadyEntry entry = Entry("x");
        entry.kind = c.kind;
        entry.maxSize = c.madeFor;
        entry.longEdge = c.longEdge;
        entry.browsersShow = c.browsersShow;
        EXPECT_EQ(EntryServes(entry, c.now), c.serves)
            << static_cast<int>(c.kind) << " made for " << c.madeFor << ", edge " << c.longEdge
            << ", now " << c.now;
    }
}

#ifdef _WIN32
POSIX_ONLY_TEST(WebReadyRecordTest, ARecordThatIsNoPlainFileIsNotRead,
                "FIFOs and /dev/zero, which Windows does not have")
#else
TEST(WebReadyRecordTest, ARecordThatIsNoPlainFileIsNotRead) {
    test::TempDir dir;
    WebReadyRecord record;
    record.Put(Entry("a.mp4"));
    record.Write(dir / "good");
    // Shows that the file itself reads well, so the empty result through "link" comes from the
    // link.
    ASSERT_EQ(WebReadyRecord::Read(dir / "good").entries().size(), 1u);
    // A FIFO is not waited on for a writer, a link to a device that never ends is not followed
    // (nor is one to a good record).
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir / "zero").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "good").c_str(), (dir / "link").c_str()), 0);
    // If Read opened the FIFO or the device the ordinary way, this loop would hang or read on
    // without end instead of failing an expectation.
    for (const char* name : {"fifo", "zero", "link", "missing"}) {
        EXPECT_TRUE(WebReadyRecord::Read(dir / name).entries().empty()) << name;
    }
}
#endif

} // namespace
} // namespace vistrelle
