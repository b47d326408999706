#include "util/Utf8.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

TEST(Utf8Test, WellFormedSequencesAndNothingElse) {
    const struct {
        std::string_view text;
        char32_t value; // when length is not 0
        std::size_t length;
        std::size_t lengthWithSurrogates;
    } cases[] = {
        {"a", 'a', 1, 1},
        {std::string_view("\0x", 2), 0, 1, 1},
        {"\xC3\xA9t\xC3\xA9", 0xE9, 2, 2},
        {"\xE5\x86\x99", 0x5199, 3, 3},
        {"\xF0\x9F\x8E\x9E", 0x1F39E, 4, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, 4},
        {"\xC2\x9B", 0x9B, 2, 2},       // a C1 control is still a character
        {"\xED\xA0\x80", 0xD800, 0, 3}, // a lone high surrogate
        {"\xED\xBF\xBF", 0xDFFF, 0, 3}, // a lone low surrogate
        {"\xC0\x80", 0, 0, 0},          // overlong NUL
        {"\xC1\xBF", 0, 0, 0},          // overlong
        {"\xE0\x9F\xBF", 0, 0, 0},      // overlong three bytes
        {"\xF0\x8F\xBF\xBF", 0, 0, 0},  // overlong four bytes
        {"\xF4\x90\x80\x80", 0, 0, 0},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0, 0},  // no such lead byte
        {"\xFF", 0, 0, 0},
        {"\x80", 0, 0, 0},             // a continuation byte alone
        {"\xC3", 0, 0, 0},             // cut short
        {"\xE5\x86", 0, 0, 0},         // cut short
        {"\xC3\x41", 0, 0, 0},         // not a continuation
        {"\xF0\x9F\x8E\x41", 0, 0, 0}, // last byte not a continuation
    };
    for (const auto& c : cases) {
        const Utf8Sequence refused = DecodeUtf8(c.text);
        EXPECT_EQ(refused.length, c.length) << testing::PrintToString(c.text);
        if (c.length != 0) {
            EXPECT_EQ(refused.value, c.value) << testing::PrintToString(c.text);
        }
        const Utf8Sequence allowed = DecodeUtf8(c.text, Surrogates::Allowed);
        EXPECT_EQ(allowed.length, c.lengthWithSurrogates) << testing::PrintToString(c.text);
        if (c.lengthWithSurrogates != 0) {
            EXPECT_EQ(allowed.value, c.value) << testing::PrintToString(c.text);
        }
    }
}

} // namespace
} // namespace vistrelle
