// The README's flag table and the man page list exactly the flags that the settings table
// and the tool give (--help lists the tool's own), so a flag added in one place and
// forgotten in the others fails here.

#include "cli/CliOptions.h"
#include "util/Settings.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace vistrelle {
namespace {

std::string SourceFile(const std::string& relative) {
    std::ifstream in(std::string(VISTRELLE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> FlagsIn(const std::string& text, const std::regex& flag);

// The flags of the settings table's rows.
std::set<std::string> FlagsOfTheSettings() {
    std::set<std::string> flags;
    for (const CheckBoxSetting& setting : kCheckBoxSettings) {
        for (const std::string_view flag : {setting.flag, setting.offFlag}) {
            if (!flag.empty()) {
                flags.emplace(flag.substr(0, flag.find(' '))); // "--order taken": the flag
            }
        }
    }
    for (const TextFieldSetting& setting : kTextFieldSettings) {
        if (!setting.flag.empty()) {
            flags.emplace(setting.flag.substr(0, setting.flag.find(' ')));
        }
    }
    flags.emplace(kMediaSizeSetting.flag);
    return flags;
}

// The flags --help lists (long forms first on a line, short ones after a comma).
std::set<std::string> FlagsOfTheHelp() {
    const std::string help = CliUsage("/p", "/d");
    std::set<std::string> flags = FlagsIn(help, std::regex(R"(\n  (--[a-z][a-z-]*))"));
    flags.merge(FlagsIn(help, std::regex(R"(\n  --[a-z-]+(?: [A-Za-z]+)?, (-[a-z]))")));
    return flags;
}

// Every flag the tool takes: the settings table's and the tool's own, as --help lists them.
std::set<std::string> FlagsOfTheTables() {
    std::set<std::string> flags = FlagsOfTheSettings();
    flags.merge(FlagsOfTheHelp());
    return flags;
}

std::set<std::string> FlagsIn(const std::string& text, const std::regex& flag) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), flag);
         it != std::sregex_iterator(); ++it) {
        found.insert((*it)[1]);
    }
    return found;
}

TEST(FlagDocsTest, TheReadmesFlagTableListsEveryFlag) {
    const std::string readme = SourceFile("README.md");
    ASSERT_FALSE(readme.empty()) << "README.md not found";
    // The first column of each row of the table under "Options".
    const std::size_t section = readme.find("\n## Options\n");
    ASSERT_NE(section, std::string::npos);
    const std::size_t end = readme.find("\n## ", section + 1);
    std::istringstream lines(readme.substr(section + 1, end - section - 1));
    std::string column;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| `-", 0) == 0) {
            column += line.substr(0, line.find(" |", 2)) + "\n";
        }
    }
    EXPECT_EQ(FlagsIn(column, std::regex("`(--?[a-z][a-z-]*)")), FlagsOfTheTables()) << column;
}

TEST(FlagDocsTest, TheManPageListsEveryFlag) {
    const std::string page = SourceFile("packaging/linux/vistrelle-cli.1.in");
    ASSERT_FALSE(page.empty()) << "the man page not found";
    // The line after each .TP names the flags of one entry.
    std::string entries;
    std::istringstream lines(page);
    bool next = false;
    for (std::string line; std::getline(lines, line);) {
        if (next) {
            entries += line + "\n";
        }
        next = line == ".TP";
    }
    std::string flags = std::regex_replace(entries, std::regex(R"(\\-)"), "-");
    EXPECT_EQ(FlagsIn(flags, std::regex(R"((?:^|[ "])(--?[a-z][a-z-]*))")), FlagsOfTheTables())
        << flags;
}

TEST(FlagDocsTest, TheHelpListsEverySettingsFlagAndTheShortForms) {
    const std::set<std::string> help = FlagsOfTheHelp();
    for (const std::string& flag : FlagsOfTheSettings()) {
        EXPECT_EQ(help.count(flag), 1u) << flag;
    }
    for (const char* flag : {"-q", "-h", "--quiet", "--help", "--version"}) {
        EXPECT_EQ(help.count(flag), 1u) << flag;
    }
}

} // namespace
} // namespace vistrelle
