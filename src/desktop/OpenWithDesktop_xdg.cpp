// "Open with" for the command-line program, without Qt: xdg-open, which asks the desktop
// (GNOME, KDE, Xfce...) or falls back to the system's browser.

#include "desktop/OpenWithDesktop.h"
#include "platform/ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace vistrelle {

namespace {

// A file URL, so nothing in the path is read as anything but the path: no "#" fragment, no
// "?" query, no option of the opener. Every byte but the unreserved ones and "/" is escaped.
std::string FileUrl(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                           c == '~' || c == '/';
        if (plain) {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 15];
        }
    }
    return url;
}

} // namespace

std::string OpenWithDesktop(const std::string& path) {
    const auto opener = platform::FindProgram("xdg-open");
    if (!opener) {
        return "xdg-open was not found (Debian's package xdg-utils has it)";
    }
    // In a session of its own, so closing the terminal or Ctrl+C there leaves the browser
    // alone, and away from this program's output: a browser started by xdg-open would
    // otherwise hold a pipe it writes into (| tee) open until it is closed. Its messages
    // still reach a terminal.
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (::isatty(STDERR_FILENO) != 1) {
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
#ifdef POSIX_SPAWN_SETSID
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
#endif
    const std::string url = FileUrl(path);
    std::string program = *opener;
    char* arguments[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    const int error =
        ::posix_spawn(&child, opener->c_str(), &files, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        return "xdg-open could not be started: Error " + std::to_string(error) + ": " +
               std::strerror(error);
    }
    return {};
}

} // namespace vistrelle
