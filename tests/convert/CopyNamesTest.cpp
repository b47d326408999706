/*
 * Checks how a run of file names becomes distinct names, compared without regard to ASCII case,
 * and how one name loses characters that cannot stay. Claims build on each other through one
 * CopyNames object, so their order decides who gets a number. Takeable is called without an object
 * and depends on its argument alone.
 */
#include "convert/CopyNames.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vistrelle {
namespace {

TEST(CopyNamesTest, ClaimTable) {
    const std::string s250(250, 's');
    const struct {
        std::vector<std::string> names;
        std::vector<std::string> claimed;
        // Rows that leave this at 0 expect no shortening. With 11, " (2)" and ".jpg" take 8 bytes,
        // leaving 3 for the stem: "abc", but only one two-byte "é".
        std::size_t maxBytes = 0;
    } cases[] = {
        {{"a.jpg", "A.JPG", "a.jpg"}, {"a.jpg", "A (2).JPG", "a (3).jpg"}},
        {{"noext", "NOEXT"}, {"noext", "NOEXT (2)"}},
        {{"x.tar.gz", "x.tar.gz"}, {"x.tar.gz", "x.tar (2).gz"}},
        {{"a (2).jpg", "a.jpg", "a.jpg"}, {"a (2).jpg", "a.jpg", "a (3).jpg"}},
        // A free name that would pass the file system's limit loses the end of its stem.
        {{s250 + ".jpg", s250 + ".jpg", s250 + ".jpg"},
         {s250 + ".jpg", std::string(247, 's') + " (2).jpg", std::string(247, 's') + " (3).jpg"},
         255},
        {{"abcdef.jpg", "abcdef.jpg"}, {"abcdef.jpg", "abc (2).jpg"}, 11},
        // Never half a character: "\xC3\xA9" is one "é".
        {{"\xC3\xA9\xC3\xA9.jpg", "\xC3\xA9\xC3\xA9.jpg"},
         {"\xC3\xA9\xC3\xA9.jpg", "\xC3\xA9 (2).jpg"},
         11},
        {{"ab.jpg", "ab.jpg"}, {"ab.jpg", "ab (2).jpg"}, 255},
    };
    for (const auto& c : cases) {
        // A fresh object for each row, since names claimed in one would count as taken in the
        // next.
        CopyNames names;
        std::vector<std::string> claimed;
        for (const auto& name : c.names) {
            claimed.push_back(names.Claim(name, {}, c.maxBytes));
        }
        EXPECT_EQ(claimed, c.claimed);
    }
}

// Each replaced byte gives one underscore, so the overlong pair C0 AF becomes two.
TEST(CopyNamesTest, TakeableTable) {
    const struct {
        const char* name;
        const char* takeable;
    } cases[] = {
        {"a.jpg", "a.jpg"},
        {"a:b.jpg", "a_b.jpg"},
        {"what?*.png", "what__.png"},
        {"<\"|\\>.gif", "_____.gif"},
        {"tab\t.jpg", "tab_.jpg"},
        {"ends in a dot.", "ends in a dot_"},
        {"ends in spaces  ", "ends in spaces__"},
        {"\xC3\xA9t\xC3\xA9.jpg", "\xC3\xA9t\xC3\xA9.jpg"},
        // Bytes that are no UTF-8: Latin-1, a sequence cut short, an overlong form.
        {"M\xFCnchen.jpg", "M_nchen.jpg"},
        {"cut\xC3.jpg", "cut_.jpg"},
        {"\xC0\xAFslash.jpg", "__slash.jpg"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC.jpg", "\xE6\x9D\xB1\xE4\xBA\xAC.jpg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CopyNames::Takeable(c.name), c.takeable) << c.name;
    }
}

} // namespace
} // namespace vistrelle
