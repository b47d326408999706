#include "platform/WindowsCommandLine.h"

#include "util/Failure.h"

#include <gtest/gtest.h>

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#endif

namespace vistrelle {
namespace {

using platform::QuoteWindowsArgument;
using platform::WindowsCommandLine;

// The arguments after the first as Windows programs read their command line: whitespace
// outside quotes ends an argument, 2n backslashes and a quote are n backslashes and a quote
// that opens or closes, 2n+1 backslashes and a quote are n backslashes and a literal quote,
// other backslashes are themselves.
std::vector<std::string> ReadBack(std::string_view line) {
    std::vector<std::string> arguments;
    std::size_t at = line.find("\" ");
    if (at == std::string_view::npos) {
        return arguments;
    }
    at += 2;
    while (at < line.size()) {
        std::string argument;
        bool quoted = false;
        for (; at < line.size() && (quoted || (line[at] != ' ' && line[at] != '\t')); ++at) {
            std::size_t backslashes = 0;
            while (at < line.size() && line[at] == '\\') {
                ++backslashes;
                ++at;
            }
            if (at < line.size() && line[at] == '"') {
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument += '"';
                } else {
                    quoted = !quoted;
                }
            } else {
                argument.append(backslashes, '\\');
                if (at == line.size()) {
                    break;
                }
                if (!quoted && (line[at] == ' ' || line[at] == '\t')) {
                    break;
                }
                argument += line[at];
            }
        }
        arguments.push_back(argument);
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            ++at;
        }
    }
    return arguments;
}

struct Case {
    std::string argument;
    std::string quoted;
};

// Names a folder on disk may hold, each with the form it must take on the command line.
const std::vector<Case> kHostile = {
    {"file:C:\\Pics\\beach.avi", "file:C:\\Pics\\beach.avi"},
    {"file:C:\\My Pics\\a b.avi", "\"file:C:\\My Pics\\a b.avi\""},
    {"file:C:\\T\\say \"hi\".avi", "\"file:C:\\T\\say \\\"hi\\\".avi\""},
    {"file:C:\\T\\R&D & more.avi", "\"file:C:\\T\\R&D & more.avi\""},
    {"file:C:\\T\\100%PATH%.avi", "file:C:\\T\\100%PATH%.avi"},
    {"file:C:\\T\\up^arrow ^&.avi", "\"file:C:\\T\\up^arrow ^&.avi\""},
    {"file:C:\\Zoë\\写真 1.avi", "\"file:C:\\Zoë\\写真 1.avi\""},
    {"-i", "-i"},
    {"-y 1.avi", "\"-y 1.avi\""},
    {"", "\"\""},
    // Backslashes before a quote, or before the closing one, are doubled.
    {"C:\\trail\\", "C:\\trail\\"},
    {"C:\\a dir\\", "\"C:\\a dir\\\\\""},
    {"a\\\"b", "\"a\\\\\\\"b\""},
    {"tab\there", "\"tab\there\""},
    {"line\nbreak", "\"line\nbreak\""},
    {"\"", "\"\\\"\""},
};

TEST(WindowsCommandLineTest, HostileNamesTakeTheQuotedFormThatReadsBackAsThemselves) {
    std::vector<std::string> arguments = {"ffmpeg"};
    for (const auto& [argument, quoted] : kHostile) {
        EXPECT_EQ(QuoteWindowsArgument(argument), quoted) << argument;
        arguments.push_back(argument);
    }
    const std::string line = WindowsCommandLine(arguments);
    const std::vector<std::string> expected(arguments.begin() + 1, arguments.end());
    EXPECT_EQ(ReadBack(line), expected) << line;
}

TEST(WindowsCommandLineTest, TheProgramsNameIsQuotedWholeAndTheRestFollowsWithOneSpace) {
    EXPECT_EQ(WindowsCommandLine({"ffmpeg", "-i", "file:a b.avi"}),
              "\"ffmpeg\" -i \"file:a b.avi\"");
    EXPECT_EQ(WindowsCommandLine({"C:\\Program Files\\ff\\ffmpeg.exe"}),
              "\"C:\\Program Files\\ff\\ffmpeg.exe\"");
}

TEST(WindowsCommandLineTest, WhatNoCommandLineCanCarryIsRefused) {
    EXPECT_THROW(WindowsCommandLine({"ff\"mpeg", "-i"}), Failure);
    EXPECT_THROW(WindowsCommandLine({"ffmpeg", std::string("a\0b", 3)}), Failure);
}

#ifdef _WIN32
// The system's own parser reads every hostile name back as it was.
TEST(WindowsCommandLineTest, TheSystemsParserReadsBackEveryArgument) {
    std::vector<std::string> arguments = {"C:\\Program Files\\ffmpeg.exe"};
    for (const auto& hostile : kHostile) {
        arguments.push_back(hostile.argument);
    }
    const std::string line = WindowsCommandLine(arguments);
    const int wideLength =
        ::MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), wide.data(),
                          wideLength);
    int count = 0;
    wchar_t** read = ::CommandLineToArgvW(wide.c_str(), &count);
    ASSERT_NE(read, nullptr);
    std::vector<std::string> back;
    for (int k = 0; k < count; ++k) {
        const int length =
            ::WideCharToMultiByte(CP_UTF8, 0, read[k], -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, read[k], -1, utf8.data(), length, nullptr, nullptr);
        back.push_back(utf8);
    }
    ::LocalFree(read);
    EXPECT_EQ(back, arguments) << line;
}
#endif

} // namespace
} // namespace vistrelle
