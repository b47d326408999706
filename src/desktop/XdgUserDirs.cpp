#include "desktop/XdgUserDirs.h"

namespace vistrelle {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Whether one line names a folder for `key`, and which, into `folder`.
bool ReadLine(std::string_view line, std::string_view key, std::string_view home,
              std::string& folder) {
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < line.size() && IsBlank(line[at])) {
            ++at;
        }
    };
    const auto take = [&](std::string_view text) {
        if (line.substr(at, text.size()) != text) {
            return false;
        }
        at += text.size();
        return true;
    };
    skipBlanks();
    if (!take("XDG_") || !take(key) || !take("_DIR")) {
        return false;
    }
    skipBlanks();
    if (!take("=")) {
        return false;
    }
    skipBlanks();
    if (!take("\"")) {
        return false;
    }
    std::string value;
    if (take("$HOME")) {
        // "$HOME" must stand alone or be followed by a folder: "$HOMEX" is no home.
        if (at >= line.size() || (line[at] != '/' && line[at] != '"')) {
            return false;
        }
        value = home;
        if (!value.empty() && value.back() == '/' && line[at] == '/') {
            ++at; // a home of "/" makes "/Pictures", not "//Pictures"
        }
    } else if (at >= line.size() || line[at] != '/') {
        return false; // a relative path is not a folder the file can name
    }
    for (; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\' && at + 1 < line.size()) {
            ++at; // the shell's quoting inside double quotes: \" \\ \$ \`
        }
        value += line[at];
    }
    if (at >= line.size()) {
        return false; // no closing quote
    }
    while (value.size() > 1 && value.back() == '/') {
        value.pop_back();
    }
    folder = std::move(value);
    return true;
}

} // namespace

std::string XdgUserDirFrom(std::string_view dirsFile, std::string_view key, std::string_view home) {
    std::string folder;
    while (!dirsFile.empty()) {
        const std::size_t end = dirsFile.find('\n');
        std::string_view line = dirsFile.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::string named;
        if (ReadLine(line, key, home, named)) {
            folder = std::move(named);
        }
        dirsFile = end == std::string_view::npos ? std::string_view() : dirsFile.substr(end + 1);
    }
    return folder;
}

} // namespace vistrelle
