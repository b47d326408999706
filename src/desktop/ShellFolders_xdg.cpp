// The user's special folders as the XDG user directories name them, read from
// user-dirs.dirs without Qt, so the command-line program needs nothing but the system. The
// window takes them from here too, so both start with the same folders.

#include "desktop/ShellFolders.h"
#include "desktop/XdgUserDirs.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace vistrelle {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (home.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
            home = entry->pw_dir;
        }
    }
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    return home.empty() ? "/" : home;
}

// $XDG_CONFIG_HOME when it is an absolute path (a relative one is to be ignored), else
// ~/.config.
std::string ConfigFolder(const std::string& home) {
    std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/') {
        return config;
    }
    return (home == "/" ? "" : home) + "/.config";
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string SpecialFolderPath(int folder) {
    const char* key = nullptr;
    const char* fallback = nullptr;
    switch (folder) {
    case kFolderPictures:
        key = "PICTURES";
        fallback = "Pictures";
        break;
    case kFolderDesktop:
        key = "DESKTOP";
        fallback = "Desktop";
        break;
    default:
        return {};
    }
    const std::string home = HomeFolder();
    std::string path = XdgUserDirFrom(FileText(ConfigFolder(home) + "/user-dirs.dirs"), key, home);
    if (path.empty()) {
        // What the desktop means when the file names none (xdg-user-dirs' own defaults).
        path = (home == "/" ? "" : home) + "/" + fallback;
    }
    return path;
}

} // namespace vistrelle
