/*
 * Checks that TextArena returns each text, byte for byte, under the index Add gave it, and that a
 * stored text keeps its address while others are added. The last test carries the contents through
 * a move and then reuses the arena after clear.
 */
#include "util/TextArena.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vistrelle {
namespace {

// Texts of every length that matters: empty, one byte, across the end of a block, longer than
// any block, and bytes that are not text at all.
std::vector<std::string> Mixed() {
    // The length 10 is given because a bare literal would end at its NUL.
    std::vector<std::string> texts = {"", "a", "", std::string("nul\0inside", 10), "\xE9\xFF"};
    for (int k = 0; k < 20000; ++k) {
        texts.push_back("line " + std::to_string(k) +
                        std::string(static_cast<std::size_t>(k % 97), 'x'));
        // This holds for k = 0, 5000, 10000 and 15000. The four long texts consist of 'a', 'i',
        // 'q' and 'y', so one returned in place of another would show.
        if (k % 5000 == 0) {
            texts.push_back(
                std::string((std::size_t{1} << 20) + 3, static_cast<char>('a' + k % 26)));
            texts.push_back("");
        }
    }
    return texts;
}

TEST(TextArenaTest, KeepsEveryTextExactlyAndInOrder) {
    const std::vector<std::string> texts = Mixed();
    TextArena arena;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        ASSERT_EQ(arena.Add(texts[k]), k);
    }
    ASSERT_EQ(arena.size(), texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k) {
        ASSERT_EQ(arena[k], texts[k]) << "text " << k;
    }
}

TEST(TextArenaTest, TextsStayInPlaceWhileMoreAreAdded) {
    TextArena arena;
    arena.Add("first");
    const std::string_view first = arena[0];
    for (int k = 0; k < 100000; ++k) {
        arena.Add("more text to fill several blocks");
    }
    // The address is compared as well, since a moved copy would have equal text.
    EXPECT_EQ(first.data(), arena[0].data());
    EXPECT_EQ(first, "first");
}

TEST(TextArenaTest, MovedAndClearedArenas) {
    TextArena arena;
    arena.Add("one");
    arena.Add("two");
    TextArena moved = std::move(arena);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[1], "two");
    moved.clear();
    EXPECT_TRUE(moved.empty());
    // Indexes start at 0 again after clear.
    EXPECT_EQ(moved.Add("again"), 0u);
    EXPECT_EQ(moved[0], "again");
}

} // namespace
} // namespace vistrelle
