/*
 * Checks the order NameLess gives to file names: letters compare without case, digits by the value
 * of the number, and byte order settles what is still equal. One test sorts a mixed list, the
 * other asks about pairs, some of them in both directions.
 */
#include "util/NameOrder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vistrelle {
namespace {

TEST(NameOrderTest, SortsAsPeopleReadNames) {
    std::vector<std::string> names = {"img_10.jpg", "IMG_2.jpg", "b.jpg",     "A.jpg",  "a.jpg",
                                      "IMG_02.jpg", "img_1.jpg", "Zebra.jpg", "10.jpg", "9.jpg"};
    std::sort(names.begin(), names.end(), NameLess);
    // 2 is less than 10, so IMG_2 comes before img_10. IMG_02 and IMG_2 have the same value, and
    // the byte '0' puts IMG_02 first.
    const std::vector<std::string> expected = {"9.jpg",      "10.jpg",    "A.jpg",      "a.jpg",
                                               "b.jpg",      "img_1.jpg", "IMG_02.jpg", "IMG_2.jpg",
                                               "img_10.jpg", "Zebra.jpg"};
    EXPECT_EQ(names, expected);
}

TEST(NameOrderTest, IsAStrictWeakOrderOnTies) {
    const struct {
        const char* left;
        const char* right;
        bool less;
    } cases[] = {
        {"A.jpg", "a.jpg", true}, // equal but for case: byte order decides
        {"a.jpg", "A.jpg", false},
        {"x.jpg", "x.jpg", false}, // never less than itself
        {"x01", "x1", true},       // same value: byte order ('0' < '1')
        {"x1", "x01", false},
        {"x99999999999999999999", "x100000000000000000000", true}, // longer than any integer
        {"a", "a0", true},
        {"", "a", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameLess(c.left, c.right), c.less) << c.left << " < " << c.right;
    }
}

} // namespace
} // namespace vistrelle
