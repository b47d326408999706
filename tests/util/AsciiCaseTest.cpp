#include "util/AsciiCase.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

TEST(AsciiCaseTest, FoldsTheAsciiLettersOnly) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Beach.JPG", "beach.jpg"},
        {"AZaz09", "azaz09"},
        {"@[`{", "@[`{"},                                   // the neighbours of A-Z and a-z stay
        {"\xC3\x89T\xC3\x89.Png", "\xC3\x89t\xC3\x89.png"}, // UTF-8 bytes stay as they are
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FoldedAscii(c.text), c.folded) << c.text;
    }
    // Every byte value: only 'A' to 'Z' change, and only by the case distance.
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const char expected = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : c;
        EXPECT_EQ(FoldAscii(c), expected) << byte;
    }
}

} // namespace
} // namespace vistrelle
