// The user's pictures and desktop folders as user-dirs.dirs names them: the file's own forms,
// and what the program starts with when the file or its line is missing.

#include "desktop/XdgUserDirs.h"

#include "desktop/ShellFolders.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace vistrelle {
namespace {

// One row is a whole file text and the path it must yield for PICTURES. The name goes into the
// failure message, since every row runs through the same check line. An empty pictures means that
// the file names no folder.
struct Case {
    const char* name;
    const char* file;
    const char* pictures; // what the file names for PICTURES, with home /home/ada
};

// The value has to be quoted and, once $HOME is put in, absolute: "$HOME/Bilder" gives
// /home/ada/Bilder, while "Bilder" and "$HOMEX/Bilder" give nothing. Closing slashes go, except
// where the slash is the whole path. When a key comes twice the later usable line wins, so a
// relative path on the second line leaves the first one standing.
TEST(XdgUserDirsTest, ReadsTheFormsTheFileIsWrittenIn) {
    const Case cases[] = {
        {"relative to home", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ada/Bilder"},
        {"absolute", "XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
        {"home itself", "XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ada"},
        {"home with a closing slash", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/ada"},
        {"closing slashes dropped", "XDG_PICTURES_DIR=\"$HOME/Bilder//\"\n", "/home/ada/Bilder"},
        {"the root stays", "XDG_PICTURES_DIR=\"/\"\n", "/"},
        {"shell quoting", R"(XDG_PICTURES_DIR="$HOME/My \"Best\" \$hots \\ \`x\`")",
         R"(/home/ada/My "Best" $hots \ `x`)"},
        {"spaces and UTF-8 as they are", "XDG_PICTURES_DIR=\"$HOME/Mes images été\"\n",
         "/home/ada/Mes images été"},
        {"blanks around the equals sign", "  XDG_PICTURES_DIR =\t\"$HOME/B\"\n", "/home/ada/B"},
        {"the xdg-user-dirs-update header, comments, other keys",
         "# This file is written by xdg-user-dirs-update\n"
         "# If you want to change or add directories, just edit the line you're\n"
         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
         "#XDG_PICTURES_DIR=\"$HOME/Old\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
         "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
         "/home/ada/Bilder"},
        {"the last line counts",
         "XDG_PICTURES_DIR=\"$HOME/First\"\nXDG_PICTURES_DIR=\"$HOME/Second\"\n",
         "/home/ada/Second"},
        {"CR LF line ends", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\r\n", "/home/ada/Bilder"},
        {"no line end at the end", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/home/ada/Bilder"},
        {"a relative path names nothing", "XDG_PICTURES_DIR=\"Bilder\"\n", ""},
        {"an unquoted value names nothing", "XDG_PICTURES_DIR=$HOME/Bilder\n", ""},
        {"no closing quote names nothing", "XDG_PICTURES_DIR=\"$HOME/Bilder\n", ""},
        {"$HOMEX is no home", "XDG_PICTURES_DIR=\"$HOMEX/Bilder\"\n", ""},
        {"a longer key is another key", "XDG_PICTURES_OLD_DIR=\"$HOME/Old\"\n", ""},
        {"a key ending alike is another key", "XDG_MYPICTURES_DIR=\"$HOME/Old\"\n", ""},
        {"a bad last line leaves the good one",
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_PICTURES_DIR=\"Relative\"\n", "/home/ada/Bilder"},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XdgUserDirFrom(c.file, "PICTURES", "/home/ada"), c.pictures) << c.name;
    }
    // A home of "/" already ends in a slash, so putting "/Pictures" after it must not give
    // "//Pictures".
    EXPECT_EQ(XdgUserDirFrom("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "PICTURES", "/"),
              "/Pictures");
}

// The environment of this test process, set for one case and put back after it.
class Environment {
public:
    // The old value is copied into old_ before setenv runs, because the pointer from getenv may no
    // longer hold it afterwards. had_ tells a variable that was set to an empty text from one that
    // was not set.
    Environment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again rather than left empty, as the two can
    // mean different things to later tests in the same process.
    ~Environment() {
        if (had_) {
            ::setenv(name_, old_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would put the old value back a second time, perhaps over a value set in between.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    // Just the pointer is kept and the destructor still uses it, so the name must outlive the
    // object. String literals do.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(XdgUserDirsTest, TheFoldersComeFromTheConfigFolderElseTheirDefaults) {
    test::TempDir home;
    // HOME points into the temporary folder for the whole test. It is declared after the folder
    // and so is put back before the folder object goes.
    const Environment homeVariable("HOME", home.path());
    {
        // No file at all: ~/Pictures and ~/Desktop, as the desktop means them then.
        const Environment config("XDG_CONFIG_HOME", "");
        // These checks have to come before the two writes below, while there is no user-dirs.dirs
        // to read.
        EXPECT_EQ(SpecialFolderPath(kFolderPictures), home / "Pictures");
        EXPECT_EQ(SpecialFolderPath(kFolderDesktop), home / "Desktop");
        // A number that stands for neither folder gives an empty path, not a default.
        EXPECT_EQ(SpecialFolderPath(12345), "");
    }
    home.Write(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    // The two files name different keys, so each result shows which file was read: Schreibtisch
    // comes from .config, Bilder from elsewhere. If the relative value "elsewhere" were looked up
    // under home, the loop below would get Bilder for the pictures.
    home.Write("elsewhere/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    {
        // ~/.config when XDG_CONFIG_HOME is empty or relative; a key it lacks falls
        // back alone.
        for (const char* value : {"", "elsewhere"}) {
            // Made anew in each pass, so the variable is put back before the next value is set.
            const Environment config("XDG_CONFIG_HOME", value);
            EXPECT_EQ(SpecialFolderPath(kFolderDesktop), home / "Schreibtisch") << value;
            EXPECT_EQ(SpecialFolderPath(kFolderPictures), home / "Pictures") << value;
        }
    }
    {
        // The same folder as an absolute path is accepted. Its file lacks the desktop key, and the
        // answer is the default Desktop rather than Schreibtisch: the file in .config is not asked
        // as well.
        const Environment config("XDG_CONFIG_HOME", home / "elsewhere");
        EXPECT_EQ(SpecialFolderPath(kFolderPictures), home / "Bilder");
        EXPECT_EQ(SpecialFolderPath(kFolderDesktop), home / "Desktop");
    }
}

} // namespace
} // namespace vistrelle
