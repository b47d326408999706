/*
 * Checks how AppendText turns UTF-8 into page text for its three contexts: Setting, Name and
 * Address. One table runs each input through the three contexts and compares the results side by
 * side, and a second test goes through the characters that windows-1252 can hold in one byte.
 * Together they fix the order of choices: a single byte where windows-1252 has one, a numeric
 * reference for other characters, and escapes where markup or an address needs them.
 */
#include "slideshow/HtmlText.h"

#include "platform/Platform.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

// One input in UTF-8 with the exact bytes expected for it in the three contexts; `what` only
// labels a failure.
struct EncodingCase {
    const char* what;
    std::string input;
    std::string setting;
    std::string name;
    std::string address;
};

TEST(HtmlTextTest, EncodesEachContext) {
    // Windows writes its own separator into the address as the path has it; elsewhere a
    // browser would read a backslash as one, so it is escaped.
    const std::string backslash = platform::kSeparator == '\\' ? "a\\b" : "a%5Cb";
    // Only Name and Address escape markup characters, and only Address uses percent escapes. A
    // character beyond windows-1252 becomes its decimal code point: E5 86 99 gives 5 * 4096 + 6 *
    // 64 + 25 = 20889. Malformed input is handled byte by byte, so the five bytes of the overlong
    // and surrogate case give five replacement characters in text, or five percent escapes that
    // keep the original bytes in an address.
    const std::vector<EncodingCase> cases = {
        {"plain ASCII", "beach 01.jpg", "beach 01.jpg", "beach 01.jpg", "beach 01.jpg"},
        {"markup characters", "a&b<c>\"d'", "a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d'",
         "a&amp;b&lt;c&gt;&quot;d'"},
        {"address characters", "50% #1?", "50% #1?", "50% #1?", "50%25 %231%3F"},
        {"backslash", "a\\b", "a\\b", "a\\b", backslash},
        {"windows-1252 letters", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", "caf\xE9 \x80",
         "caf\xE9 \x80"},
        {"beyond windows-1252", "\xE5\x86\x99\xE7\x9C\x9F.jpg", "&#20889;&#30495;.jpg",
         "&#20889;&#30495;.jpg", "&#20889;&#30495;.jpg"},
        {"outside the BMP", "\xF0\x9F\x98\x80", "&#128512;", "&#128512;", "&#128512;"},
        {"invalid UTF-8 bytes", "a\xFF\xC3(b", "a&#65533;&#65533;(b", "a&#65533;&#65533;(b",
         "a%FF%C3(b"},
        {"a truncated sequence at the end", "a\xE2\x82", "a&#65533;&#65533;", "a&#65533;&#65533;",
         "a%E2%82"},
        {"overlong and surrogate forms", "\xC0\xAF\xED\xA0\x80",
         "&#65533;&#65533;&#65533;&#65533;&#65533;", "&#65533;&#65533;&#65533;&#65533;&#65533;",
         "%C0%AF%ED%A0%80"},
        {"line breaks and controls", "a\r\nb\tc\x7F", "a&#13;&#10;b\tc&#127;",
         "a&#13;&#10;b\tc&#127;", "a%0D%0Ab%09c%7F"},
        {"a zero byte", std::string("a\0b", 3), "a&#65533;b", "a&#65533;b", "a%00b"},
        // The five windows-1252 leaves undefined: a browser reads their references as them.
        {"C1 control characters have no windows-1252 byte", "\xC2\x81", "&#129;", "&#129;",
         "%C2%81"},
        // A browser would read &#128; as the euro sign and &#133; as an ellipsis: in text the
        // controls become the replacement character, in the address the bytes are escaped.
        {"C1 controls that references would turn into other characters",
         "c1\xC2\x85x\xC2\x80\xC2\x9F", "c1&#65533;x&#65533;&#65533;",
         "c1&#65533;x&#65533;&#65533;", "c1%C2%85x%C2%80%C2%9F"},
    };
    for (const auto& c : cases) {
        // AppendText adds to the end of its target, so the contexts need separate strings that
        // start empty.
        std::string setting;
        std::string name;
        std::string address;
        AppendText(setting, c.input, TextContext::Setting);
        AppendText(name, c.input, TextContext::Name);
        AppendText(address, c.input, TextContext::Address);
        EXPECT_EQ(setting, c.setting) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
        EXPECT_EQ(address, c.address) << c.what;
    }
}

TEST(HtmlTextTest, EveryWindows1252CharacterIsOneByte) {
    // The 27 characters windows-1252 places at 0x80..0x9F, as UTF-8.
    const std::vector<std::pair<std::string, unsigned char>> high = {
        {"\xE2\x82\xAC", 0x80}, {"\xE2\x80\x9A", 0x82}, {"\xC6\x92", 0x83},
        {"\xE2\x80\x9E", 0x84}, {"\xE2\x80\xA6", 0x85}, {"\xE2\x80\xA0", 0x86},
        {"\xE2\x80\xA1", 0x87}, {"\xCB\x86", 0x88},     {"\xE2\x80\xB0", 0x89},
        {"\xC5\xA0", 0x8A},     {"\xE2\x80\xB9", 0x8B}, {"\xC5\x92", 0x8C},
        {"\xC5\xBD", 0x8E},     {"\xE2\x80\x98", 0x91}, {"\xE2\x80\x99", 0x92},
        {"\xE2\x80\x9C", 0x93}, {"\xE2\x80\x9D", 0x94}, {"\xE2\x80\xA2", 0x95},
        {"\xE2\x80\x93", 0x96}, {"\xE2\x80\x94", 0x97}, {"\xCB\x9C", 0x98},
        {"\xE2\x84\xA2", 0x99}, {"\xC5\xA1", 0x9A},     {"\xE2\x80\xBA", 0x9B},
        {"\xC5\x93", 0x9C},     {"\xC5\xBE", 0x9E},     {"\xC5\xB8", 0x9F},
    };
    for (const auto& [utf8, byte] : high) {
        std::string out;
        AppendText(out, utf8, TextContext::Name);
        // The byte is printed as an int because as an unsigned char it would appear in the message
        // as a raw character.
        EXPECT_EQ(out, std::string(1, static_cast<char>(byte))) << int(byte);
    }
    // From 0xA0 up, windows-1252 bytes equal the Unicode code points, so no table is needed. The
    // counter is wider than a byte because an unsigned char could not pass 0xFF and the loop would
    // not end.
    for (unsigned c = 0xA0; c <= 0xFF; ++c) {
        // Builds the two-byte UTF-8 form: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
        const std::string utf8 = {static_cast<char>(0xC0 | (c >> 6)),
                                  static_cast<char>(0x80 | (c & 0x3F))};
        std::string out;
        AppendText(out, utf8, TextContext::Setting);
        EXPECT_EQ(out, std::string(1, static_cast<char>(c))) << c;
    }
}

} // namespace
} // namespace vistrelle
