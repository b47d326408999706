/*
 * Feeds argument lists straight to ParseCliOptions and checks what comes back, either a CliOptions
 * or an error text, without starting the tool. Lists that should be accepted go through Parse,
 * which supplies fixed folders as defaults, while the list of usage errors calls the parser
 * directly. Texts are held as typed and looked up by TextField, and the switches sit in a map by
 * CheckBox. The last two tests check the usage text: one compares it whole, the other looks for
 * single pieces. No state passes between the tests, so they can run in any order.
 */
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

// ASSERT_TRUE cannot be used in a function that returns a value, so a rejected list is reported by
// EXPECT_TRUE with the parser's own message. The fallback CliOptions then gives the caller
// something to go on with, and checks that fail after that message may only follow from it.
CliOptions Parse(const std::vector<std::string>& arguments) {
    // The two folders are passed in rather than looked up, so the results do not depend on the
    // account that runs the tests.
    const ParseResult result =
        ParseCliOptions(arguments, "/home/u/Pictures", "/home/u/Desktop/Slidehsow");
    EXPECT_TRUE(result.options.has_value()) << result.error;
    return result.options.value_or(CliOptions{});
}

TEST(CliOptionsTest, DefaultsAreTheWindowsStartingValues) {
    // With no arguments, the two folders must come through from the caller, while the other values
    // are the parser's own.
    const CliOptions options = Parse({});
    EXPECT_EQ(options.texts.at(TextField::Text1), "/home/u/Pictures");
    EXPECT_EQ(options.texts.at(TextField::Text2), "/home/u/Desktop/Slidehsow");
    EXPECT_EQ(options.texts.at(TextField::txtTransitionDuration), "3");
    EXPECT_EQ(options.texts.at(TextField::txtRotationDuration), "12");
    EXPECT_EQ(options.texts.at(TextField::txtBGColor), "FFFFFF");
    EXPECT_EQ(options.texts.at(TextField::txtBorderSize), "0");
    // Comparing the whole map also fails when the parser gains or loses an entry, which looking up
    // single boxes would miss. A new CheckBox that the parser fills in therefore needs a row here.
    const std::map<CheckBox, bool> checks = {
        {CheckBox::chkSubdirs, false},
        {CheckBox::chkModernFormats, false},
        {CheckBox::chkCopyImages, false},
        {CheckBox::chkWebReady, false},
        {CheckBox::chkShuffle, false},
        {CheckBox::chkDateOrder, false},
        {CheckBox::chkFitHoriz, false},
        {CheckBox::chkFitVertic, true},
        {CheckBox::chkUseTrans, true},
        {CheckBox::chkAutoMove, true},
        {CheckBox::chkIncludeFilenameInSlide, false},
        {CheckBox::chkOverview, false},
    };
    EXPECT_EQ(options.checks, checks);
    // Position 0 is the list's entry "Default".
    EXPECT_EQ(options.mediaSize, 0);
    EXPECT_FALSE(options.classicPages);
    // The parser checks this value as a number of pixels but keeps it as text, like the other
    // entries of texts.
    EXPECT_EQ(options.texts.at(TextField::txtMaxSize), "2560");
    EXPECT_FALSE(options.strict);
    EXPECT_FALSE(options.open);
    EXPECT_FALSE(options.quiet);
}

TEST(CliOptionsTest, EveryFlagSetsItsSetting) {
    // Where a row names the same box twice, the later flag must win: "--order=taken" followed by
    // "--order search" ends as false. Boxes that start out on need the opposite flag first, since
    // "--fit-height" alone would give true even if it did nothing. "--transition" and
    // "--auto-move" take a value and also switch their box back on. The rows mix "--flag value"
    // with "--flag=value", so both spellings are covered.
    const struct {
        std::vector<std::string> arguments;
        CheckBox box;
        bool value;
    } switches[] = {
        {{"--subdirs"}, CheckBox::chkSubdirs, true},
        {{"--modern-formats"}, CheckBox::chkModernFormats, true},
        {{"--copy"}, CheckBox::chkCopyImages, true},
        {{"--web-ready"}, CheckBox::chkWebReady, true},
        {{"--shuffle"}, CheckBox::chkShuffle, true},
        {{"--order", "taken"}, CheckBox::chkDateOrder, true},
        {{"--order=taken", "--order", "search"}, CheckBox::chkDateOrder, false},
        {{"--fit-width"}, CheckBox::chkFitHoriz, true},
        {{"--fit-width", "--no-fit-width"}, CheckBox::chkFitHoriz, false},
        {{"--no-fit-height"}, CheckBox::chkFitVertic, false},
        {{"--no-fit-height", "--fit-height"}, CheckBox::chkFitVertic, true},
        {{"--no-transition"}, CheckBox::chkUseTrans, false},
        {{"--no-transition", "--transition", "4"}, CheckBox::chkUseTrans, true},
        {{"--no-auto-move"}, CheckBox::chkAutoMove, false},
        {{"--no-auto-move", "--auto-move=5"}, CheckBox::chkAutoMove, true},
        {{"--filename"}, CheckBox::chkIncludeFilenameInSlide, true},
        {{"--overview"}, CheckBox::chkOverview, true},
    };
    for (const auto& s : switches) {
        // The message shows only the row's first flag. Rows that start alike, such as the two with
        // "--fit-width", are told apart by the expected value.
        EXPECT_EQ(Parse(s.arguments).checks.at(s.box), s.value) << s.arguments.front();
    }
}

// The parser neither trims nor judges these texts: spaces around a number, a trailing slash, an
// empty colour and the border "a b" must all arrive unchanged. The empty string after "--bgcolor"
// counts as a value, unlike a flag with nothing after it, which is an error.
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

// A value may be a position or the exact text of an entry. "1/16 screen" must give 5, so a leading
// digit is not enough to make it a number: reading just the "1" would choose "Half size".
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

// Error texts are compared in full, so the wording, the quotes and the flag's name are all part of
// what is kept.
TEST(CliOptionsTest, UsageErrorsNameTheFlagAtFault) {
    // Values just outside a range are the telling ones: 8 and -1 for 0 to 7, 15 and 65536 for 16
    // to 65535. Entries match by exact case, so "double size" fails. In "--media-size=" followed
    // by "0", the equals sign already supplies an empty value, and the "0" must not be taken in
    // its place. A known flag with an unwanted value is named without it, while an unknown one is
    // quoted whole, as in "--bogus=1". The short "-q" has no form with an equals sign.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--media-size", "8"},
         "--media-size: must be 0 to 7 or one of the list's entries, not \"8\""},
        {{"--media-size", "-1"},
         "--media-size: must be 0 to 7 or one of the list's entries, not \"-1\""},
        {{"--media-size", "double size"},
         "--media-size: must be 0 to 7 or one of the list's entries, not \"double size\""},
        {{"--media-size=", "0"},
         "--media-size: must be 0 to 7 or one of the list's entries, not \"\""},
        {{"--media-size"}, "--media-size: needs a value"},
        {{"--max-size", "15"},
         "--max-size: must be a number of pixels from 16 to 65535, not \"15\""},
        {{"--max-size", "65536"},
         "--max-size: must be a number of pixels from 16 to 65535, not \"65536\""},
        {{"--max-size", "1e3"},
         "--max-size: must be a number of pixels from 16 to 65535, not \"1e3\""},
        {{"--max-size", " 800"},
         "--max-size: must be a number of pixels from 16 to 65535, not \" 800\""},
        {{"--max-size"}, "--max-size: needs a value"},
        {{"--strict=1"}, "--strict: takes no value"},
        {{"--open=1"}, "--open: takes no value"},
        {{"--source"}, "--source: needs a value"},
        {{"--subdirs", "--output"}, "--output: needs a value"},
        {{"--bgcolor"}, "--bgcolor: needs a value"},
        {{"--transition"}, "--transition: needs a value"},
        {{"--order", "date"}, "--order: must be taken or search, not \"date\""},
        {{"--order=Taken"}, "--order: must be taken or search, not \"Taken\""},
        {{"--order"}, "--order: needs a value, taken or search"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"--bogus=1"}, "unknown option --bogus=1"},
        {{"--copy=yes"}, "--copy: takes no value"},
        {{"--no-transition="}, "--no-transition: takes no value"},
        {{"--quiet=1"}, "--quiet: takes no value"},
        {{"-q=1"}, "unknown option -q=1"},
        {{"plain"}, "unknown option plain"},
        {{""}, "unknown option "},
    };
    for (const auto& c : cases) {
        // Both default folders can be empty here because none of the expected errors mentions
        // them.
        const ParseResult result = ParseCliOptions(c.arguments, "", "");
        // Calling back() needs a non-empty list, so every row must hold at least one argument.
        EXPECT_FALSE(result.options.has_value()) << c.arguments.back();
        EXPECT_EQ(result.error, c.error);
    }
}

// A flag that needs a value takes the next argument whatever it looks like, so "--bgcolor --copy"
// makes "--copy" the colour.
TEST(CliOptionsTest, ShortFormsAndValuesThatLookLikeFlags) {
    const CliOptions options = Parse({"-q", "-h", "--bgcolor", "--copy", "--border=--x"});
    EXPECT_TRUE(options.quiet);
    EXPECT_TRUE(options.help);
    EXPECT_EQ(options.texts.at(TextField::txtBGColor), "--copy");
    // Shows that "--copy" was used up as the colour and not read a second time as a switch.
    EXPECT_FALSE(options.checks.at(CheckBox::chkCopyImages));
    EXPECT_EQ(options.texts.at(TextField::txtBorderSize), "--x");
    EXPECT_TRUE(Parse({"--version"}).version);
    EXPECT_TRUE(Parse({"--classic-pages"}).classicPages);
    EXPECT_FALSE(Parse({}).check);
    EXPECT_TRUE(Parse({"--check"}).check);
    // 16 and 65535 are the ends of the accepted range; the values one step beyond them are among
    // the usage errors above.
    EXPECT_EQ(Parse({"--max-size", "16"}).texts.at(TextField::txtMaxSize), "16");
    EXPECT_EQ(Parse({"--max-size=65535"}).texts.at(TextField::txtMaxSize), "65535");
    EXPECT_TRUE(Parse({"--strict"}).strict);
    EXPECT_TRUE(Parse({"--open"}).open);
}

TEST(CliOptionsTest, HelpInFull) {
    // Adjacent literals are joined before the + is applied, so a source line that does not end in
    // \n runs on into the next: the "--web-ready" text and its "(default: off)" print on one line.
    // A change to the help's wording or spacing has to be made here too.
    const std::string expected =
        "Usage: vistrelle-cli [OPTION]...\n"
        "Turns a folder of pictures and video clips into a browser slideshow: one HTML page\n"
        "per media file (show0.html, show1.html, ...) and a closing page.\n"
        "\n"
        "Options (defaults are the window's starting values):\n"
        "  --source DIR         folder that holds the media (default: /p)\n"
        "  --output DIR         folder that receives the pages (default: /d/Slidehsow)\n"
        "  --subdirs            search sub-folders too (default: off)\n"
        "  --modern-formats     also find mp4, m4v, webm, webp and avif files (default: off)\n"
        "  --copy               copy every media file into the output folder (default: off)\n"
        "  --web-ready          put every media file into the output folder in a form\n"
        "                       today's browsers show (HEIC and HEIF pictures found too) "
        "(default: off)\n"
        "  --max-size PIXELS    the longest edge of a web-ready picture or clip (default: 2560)\n"
        "  --shuffle            put the slides into random order (default: off)\n"
        "  --order taken        slides in the order the pictures and clips were taken (the\n"
        "                       EXIF date, a clip's creation time, else the file's time);\n"
        "                       --shuffle still wins (default: off)\n"
        "  --order search       slides in the order of the search\n"
        "  --fit-width          stretch pictures to the page width (default: off)\n"
        "  --no-fit-width\n"
        "  --fit-height         stretch pictures to the page height (default: on)\n"
        "  --no-fit-height\n"
        "  --transition TEXT    transition effect of TEXT seconds (default: on, \"3\")\n"
        "  --no-transition      no transition effect\n"
        "  --auto-move TEXT     picture pages switch on after TEXT seconds (default: on, \"12\")\n"
        "  --no-auto-move       picture pages wait for a click\n"
        "  --filename           show the file name under the picture or video (default: off)\n"
        "  --overview           also write an overview page, index.html (default: off)\n"
        "  --bgcolor TEXT       background colour of the pages (default: \"FFFFFF\")\n"
        "  --border TEXT        border width of the pictures (default: \"0\")\n"
        "  --media-size N       video display size, 0 to 7 or the entry's text (default: 0,\n"
        "                       \"Default\"); 1 \"Half size\", 2 \"Double Size\", 3 \"Full "
        "screen\",\n"
        "                       4 \"Fit in\", 5 \"1/16 screen\", 6 \"1/4 screen\", 7 \"1/2 "
        "screen\"\n"
        "  --classic-pages      write the pages exactly in the classic format, for the old\n"
        "                       browser: their video pages play only in the old player\n"
        "  --check              make no slideshow: print what each media file is and where\n"
        "                       it will not show and why, one line per file, and write nothing\n"
        "  --strict             exit with status 1 when a file could not be made web-ready\n"
        "                       (after the closing page is written)\n"
        "  --open               once the show is made, open its first page with the desktop's\n"
        "                       application for HTML files\n"
        "  --quiet, -q          print no log lines\n"
        "  --help, -h           show this help and exit\n"
        "  --version            show the version and exit\n"
        "\n"
        "Texts are used as given; a relative DIR is taken from the current folder.\n"
        "Log lines go to standard output, oldest first.\n"
        "Exit status: 0 on success, 1 when the build fails, 2 on a usage error.\n"
        "\n" +
        WebReadyEngines() + "\n";
    // The closing part comes from WebReadyEngines() on both sides, so its wording is not fixed by
    // this test, only its place after the exit statuses.
    EXPECT_EQ(CliUsage("/p", "/d/Slidehsow"), expected);
}

// Looks for pieces only, so it still passes when the layout or the descriptions change.
TEST(CliOptionsTest, HelpNamesEveryFlagAndItsDefault) {
    // These folders differ from the ones in the full comparison, so a default written into the
    // help instead of taken from the arguments would fail one of the two tests.
    const std::string usage = CliUsage("/home/u/Pictures", "/home/u/Desktop/Slidehsow");
    for (const char* flag : {"--source DIR",
                             "--output DIR",
                             "--subdirs",
                             "--modern-formats",
                             "--copy",
                             "--shuffle",
                             "--order taken",
                             "--order search",
                             "--fit-width",
                             "--no-fit-width",
                             "--fit-height",
                             "--no-fit-height",
                             "--transition TEXT",
                             "--no-transition",
                             "--auto-move TEXT",
                             "--no-auto-move",
                             "--filename",
                             "--overview",
                             "--bgcolor TEXT",
                             "--border TEXT",
                             "--media-size N",
                             "--classic-pages",
                             "--check",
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
