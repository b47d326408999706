/*
 * Checks that TrimSpaces takes the spaces off both ends of a field and leaves inner spaces, tabs
 * and line breaks, with a field of spaces becoming empty.
 */
#include "util/FieldText.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

TEST(FieldTextTest, OnlySpacesAroundTheTextGo) {
    const struct {
        std::string_view field;
        std::string_view read;
    } cases[] = {
        {"  /home/me/Pics  ", "/home/me/Pics"},
        {"/my pics/a b", "/my pics/a b"},
        {"   ", ""},
        {"", ""},
        {"\t3\n", "\t3\n"},
        {" x", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimSpaces(c.field), c.read) << c.field;
    }
}

} // namespace
} // namespace vistrelle
