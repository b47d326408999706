#include "cli/CliOptions.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

CliOptions Parse(const std::vector<std::string>& arguments) {
    const ParseResult result =
        ParseCliOptions(arguments, "/home/u/Pictures", "/home/u/Desktop/Slidehsow");
    EXPECT_TRUE(result.options.has_value()) << result.error;
    return result.options.value_or(CliOptions{});
}

TEST(CliOptionsTest, DefaultsAreTheWindowsStartingValues) {
    const CliOptions options = Parse({});
    EXPECT_EQ(options.texts.at(TextField::Text1), "/home/u/Pictures");
    EXPECT_EQ(options.texts.at(TextField::Text2), "/home/u/Desktop/Slidehsow");
    EXPECT_EQ(options.texts.at(TextField::txtTransitionDuration), "3");
    EXPECT_EQ(options.texts.at(TextField::txtRotationDuration), "12");
    EXPECT_EQ(options.texts.at(TextField::txtBGColor), "FFFFFF");
    EXPECT_EQ(options.texts.at(TextField::txtBorderSize), "0");
    const std::map<CheckBox, bool> checks = {
        {CheckBox::chkSubdirs, false},  {CheckBox::chkCopyImages, false},
        {CheckBox::chkShuffle, false},  {CheckBox::chkFitHoriz, false},
        {CheckBox::chkFitVertic, true}, {CheckBox::chkUseTrans, true},
        {CheckBox::chkAutoMove, true},  {CheckBox::chkIncludeFilenameInSlide, false},
    };
    EXPECT_EQ(options.checks, checks);
    EXPECT_EQ(options.mediaSize, 0);
    EXPECT_FALSE(options.quiet);
}

TEST(CliOptionsTest, EveryFlagSetsItsSetting) {
    const struct {
        std::vector<std::string> arguments;
        CheckBox box;
        bool value;
    } switches[] = {
        {{"--subdirs"}, CheckBox::chkSubdirs, true},
        {{"--copy"}, CheckBox::chkCopyImages, true},
        {{"--shuffle"}, CheckBox::chkShuffle, true},
        {{"--fit-width"}, CheckBox::chkFitHoriz, true},
        {{"--fit-width", "--no-fit-width"}, CheckBox::chkFitHoriz, false},
        {{"--no-fit-height"}, CheckBox::chkFitVertic, false},
        {{"--no-fit-height", "--fit-height"}, CheckBox::chkFitVertic, true},
        {{"--no-transition"}, CheckBox::chkUseTrans, false},
        {{"--no-transition", "--transition", "4"}, CheckBox::chkUseTrans, true},
        {{"--no-auto-move"}, CheckBox::chkAutoMove, false},
        {{"--no-auto-move", "--auto-move=5"}, CheckBox::chkAutoMove, true},
        {{"--filename"}, CheckBox::chkIncludeFilenameInSlide, true},
    };
    for (const auto& s : switches) {
        EXPECT_EQ(Parse(s.arguments).checks.at(s.box), s.value) << s.arguments.front();
    }
}

TEST(CliOptionsTest, TextsAreTakenAsGiven) {
    const CliOptions options =
        Parse({"--source", " /media/pics ", "--output=/tmp/out/", "--transition", " 2 ",
               "--auto-move", "12 ", "--bgcolor", "", "--border", "a b", "--quiet"});
    EXPECT_EQ(options.texts.at(TextField::Text1), " /media/pics ");
    EXPECT_EQ(options.texts.at(TextField::Text2), "/tmp/out/");
    EXPECT_EQ(options.texts.at(TextField::txtTransitionDuration), " 2 ");
    EXPECT_EQ(options.texts.at(TextField::txtRotationDuration), "12 ");
    EXPECT_EQ(options.texts.at(TextField::txtBGColor), "");
    EXPECT_EQ(options.texts.at(TextField::txtBorderSize), "a b");
    EXPECT_TRUE(options.quiet);
}

TEST(CliOptionsTest, MediaSizeByPositionOrByEntry) {
    const struct {
        const char* value;
        int position;
    } cases[] = {{"0", 0},           {"7", 7},           {"Default", 0},
                 {"Double Size", 2}, {"1/16 screen", 5}, {"1/2 screen", 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(Parse({"--media-size", c.value}).mediaSize, c.position) << c.value;
    }
}

TEST(CliOptionsTest, UsageErrors) {
    const std::vector<std::vector<std::string>> bad = {
        {"--media-size", "8"},
        {"--media-size", "-1"},
        {"--media-size", "double size"},
        {"--media-size"},
        {"--source"},
        {"--bogus"},
        {"--copy=yes"},
        {"plain"},
    };
    for (const auto& arguments : bad) {
        const ParseResult result = ParseCliOptions(arguments, "", "");
        EXPECT_FALSE(result.options.has_value()) << arguments.front();
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(CliOptionsTest, HelpNamesEveryFlagAndItsDefault) {
    const std::string usage = CliUsage("/home/u/Pictures", "/home/u/Desktop/Slidehsow");
    for (const char* flag : {"--source DIR",
                             "--output DIR",
                             "--subdirs",
                             "--copy",
                             "--shuffle",
                             "--fit-width",
                             "--no-fit-width",
                             "--fit-height",
                             "--no-fit-height",
                             "--transition TEXT",
                             "--no-transition",
                             "--auto-move TEXT",
                             "--no-auto-move",
                             "--filename",
                             "--bgcolor TEXT",
                             "--border TEXT",
                             "--media-size N",
                             "--quiet",
                             "--help",
                             "--version",
                             "(default: /home/u/Pictures)",
                             "(default: /home/u/Desktop/Slidehsow)",
                             "(default: on, \"3\")",
                             "(default: on, \"12\")",
                             "(default: \"FFFFFF\")",
                             "(default: \"0\")"}) {
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
}

} // namespace
} // namespace vistrelle
