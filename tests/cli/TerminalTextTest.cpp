#include "cli/TerminalText.h"

#include "util/PathText.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

TEST(TerminalTextTest, ControlCharactersReachATerminalOnlyEscaped) {
    const struct {
        std::string line;
        std::string shown;
    } cases[] = {
        {"plain \xC3\xA9t\xC3\xA9.jpg -> show0.html", "plain \xC3\xA9t\xC3\xA9.jpg -> show0.html"},
        {"a\x1b]0;owned\x07.jpg", "a\\033]0;owned\\007.jpg"},
        {"cr\rlf\ntab\t", "cr\\rlf\\ntab\\t"},
        // A backslash is escaped where it could start an escape of its own; on Windows it is
        // the folder separator, which a console shows as it is.
        {"back\\slash", kSeparator == '\\' ? "back\\slash" : "back\\\\slash"},
        {"in C:\\My Pics\x1b[2J",
         kSeparator == '\\' ? "in C:\\My Pics\\033[2J" : "in C:\\\\My Pics\\033[2J"},
        {"del\x7f", "del\\177"},
        {"c1 \xC2\x9B"
         "31m raw \x9b",
         "c1 \\302\\23331m raw \\233"},
        {"cut \xC3", "cut \\303"},
        {"lone \xED\xA0\x80 surrogate", "lone \\355\\240\\200 surrogate"},
        {"overlong \xC0\xAF", "overlong \\300\\257"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeForTerminal(c.line), c.shown) << c.line;
    }
}

} // namespace
} // namespace vistrelle
