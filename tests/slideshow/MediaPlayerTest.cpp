/*
 * Checks the player block that MediaPlayerOT builds for a position, against the fixture's full
 * text and by its length and number of parameters, with the "%%file%%" placeholder still in it
 * exactly once.
 */
#include "slideshow/MediaPlayer.h"

#include "support/PageFixtures.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

TEST(MediaPlayerTest, TheBlockForEveryPosition) {
    for (const int position : {0, 1, 4, 7, -1}) {
        const std::string size = std::to_string(position);
        const std::string block = MediaPlayerOT(position);
        EXPECT_EQ(block, test::PlayerBlock(size, "%%file%%")) << position;
        // The positions 0 to 7 take one character and -1 takes two, hence the one extra byte.
        EXPECT_EQ(block.size(), position < 0 ? 2338u : 2337u);
        EXPECT_EQ(Count(block, "<PARAM "), 58u);
        EXPECT_EQ(Count(block, "%%file%%"), 1u);
        EXPECT_EQ(Count(block, "\r\n"), 2u);
    }
}

TEST(MediaPlayerTest, SameSelectionSameText) {
    EXPECT_EQ(MediaPlayerOT(3), MediaPlayerOT(3));
}

} // namespace
} // namespace vistrelle
