/*
 * Steers the shuffle through its random source, so that the resulting order can be predicted
 * exactly. For each place the shuffle draws a number from 1 to the count of items left and takes
 * the item at that position among them. PinnedRandom supplies fixed draws and records the bounds
 * asked for; the last test uses the system's random numbers and judges the spread of the orders.
 */
#include "media/Shuffle.h"

#include "slideshow/FileTools.h"
#include "support/FakeHost.h"
#include "util/Failure.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace vistrelle {
namespace {

using test::PinnedRandom;

// b.jpg is in the list twice on purpose: items are drawn by position, so both copies must survive.
const MediaList kFive = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/b.jpg", "/p/e.jpg"};

TEST(ShuffleTest, LowerBoundKeepsTheOrderUpperBoundReversesIt) {
    MediaList kept = kFive;
    PinnedRandom lower(PinnedRandom::Mode::Lower);
    RandomizeCollection(kept, lower);
    EXPECT_EQ(kept, kFive);

    MediaList reversed = kFive;
    // The upper bound takes the last item left each time, which gives e, b, c, b, a.
    PinnedRandom upper(PinnedRandom::Mode::Upper);
    RandomizeCollection(reversed, upper);
    MediaList backwards;
    // The unsigned index stops at 1 and reads k - 1, since it could never fall below zero to end
    // the loop.
    for (std::size_t k = kFive.size(); k > 0; --k) {
        backwards.push_back(kFive[k - 1]);
    }
    EXPECT_EQ(reversed, backwards);
}

TEST(ShuffleTest, DrawsOncePerItemWithShrinkingUpperBounds) {
    MediaList list = kFive;
    PinnedRandom random(PinnedRandom::Mode::Lower);
    RandomizeCollection(list, random);
    EXPECT_EQ(random.calls, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                                {1, 5}, {1, 4}, {1, 3}, {1, 2}, {1, 1}}));
}

TEST(ShuffleTest, TakesTheDrawnPositionAmongTheItemsLeft) {
    // Draw 3 of [a b c b e] -> c; 1 of [a b b e] -> a; 3 of [b b e] -> e; 2 of [b b] -> b; b.
    MediaList list = kFive;
    PinnedRandom random(std::vector<std::int32_t>{3, 1, 3, 2, 1});
    RandomizeCollection(list, random);
    EXPECT_EQ(list, (MediaList{"/p/c.jpg", "/p/a.jpg", "/p/e.jpg", "/p/b.jpg", "/p/b.jpg"}));
}

TEST(ShuffleTest, MatchesRemovingFromTheListForManyDraws) {
    // The plain algorithm, item by item, on a list long enough to exercise the counting tree.
    MediaList list;
    for (int k = 0; k < 1000; ++k) {
        list.push_back(std::to_string(k));
    }
    std::vector<std::int32_t> draws;
    for (std::int32_t left = 1000; left >= 1; --left) {
        // The remainder lies between 0 and left - 1, so the draw is always within 1 to left: for
        // left = 5, 39608 % 5 = 3 gives 4. The largest product is below eight million and fits 32
        // bits.
        draws.push_back(1 + (left * 7919 + 13) % left);
    }
    MediaList expected;
    std::vector<std::string> remaining(list.begin(), list.end());
    for (const auto k : draws) {
        // Draws count from 1, the vector from 0.
        expected.push_back(remaining[static_cast<std::size_t>(k - 1)]);
        remaining.erase(remaining.begin() + (k - 1));
    }
    PinnedRandom random(draws);
    RandomizeCollection(list, random);
    EXPECT_EQ(list, expected);
}

TEST(ShuffleTest, EmptyAndSingleLists) {
    MediaList empty;
    PinnedRandom none;
    RandomizeCollection(empty, none);
    EXPECT_TRUE(empty.empty());
    // An empty list must not ask for a draw, as there is no valid range for it; a single item
    // still costs one.
    EXPECT_TRUE(none.calls.empty());

    MediaList one = {"/p/only.png"};
    PinnedRandom single;
    RandomizeCollection(one, single);
    EXPECT_EQ(one, MediaList{"/p/only.png"});
    EXPECT_EQ(single.calls, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}}));
}

TEST(ShuffleTest, ADrawOutsideTheBoundsIsAFailure) {
    MediaList list = kFive;
    PinnedRandom random(std::vector<std::int32_t>{6});
    EXPECT_THROW(RandomizeCollection(list, random), Failure);
    // The failed shuffle leaves the list as it was, with no items moved or lost.
    EXPECT_EQ(list, kFive);
}

TEST(ShuffleTest, SystemRandomKeepsEveryItemAndReachesEveryOrder) {
    FileTools tools;
    std::map<std::vector<std::string>, int> orders;
    for (int round = 0; round < 600; ++round) {
        MediaList list = {"a", "b", "c"};
        RandomizeCollection(list, tools);
        std::vector<std::string> sorted(list.begin(), list.end());
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<std::string>{"a", "b", "c"}));
        ++orders[std::vector<std::string>(list.begin(), list.end())];
    }
    // All six orders turn up; with uniform draws each expects 100 of 600.
    EXPECT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders) {
        // The count of one order has a standard deviation of about 9, so 40 lies more than six of
        // them below 100 and chance alone will hardly fail this.
        EXPECT_GT(count, 40);
    }
}

} // namespace
} // namespace vistrelle
