// The Windows side of checking and completing the folders a run is given.

#include "SystemError.h"
#include "SystemPath.h"
#include "WideText.h"
#include "platform/Platform.h"
#include "util/Failure.h"

#include <string>
#include <string_view>
#include <windows.h>

namespace vistrelle::platform {

void RequireFolder(const std::string& path) {
    if (path.empty()) {
        throw Failure(ERROR_PATH_NOT_FOUND, "No folder given (the field is empty)", path);
    }
    const std::wstring system = win32::SystemPath(path);
    // Opened only to ask about it, following links; no sharing mode stands in the way.
    win32::Handle folder(::CreateFileW(system.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                       nullptr));
    if (!folder.valid()) {
        const DWORD error = ::GetLastError();
        const DWORD own = ::GetFileAttributesW(system.c_str());
        if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) &&
            own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            throw Failure(static_cast<int>(error), "A link to a path that does not exist", path);
        }
        throw win32::SystemFailure(error, path);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(folder.get(), &info)) {
        throw win32::LastFailure(path);
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        throw Failure(ERROR_DIRECTORY, "Not a directory but a regular file", path);
    }
    // Listable: a folder that may not be read fails here, before any page is written.
    WIN32_FIND_DATAW entry{};
    std::wstring pattern = system;
    if (pattern.back() != L'\\') {
        pattern += L'\\';
    }
    pattern += L'*';
    const HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) { // an empty drive's root has no entry at all
            throw win32::SystemFailure(error, path);
        }
        return;
    }
    ::FindClose(find);
}

std::string AbsolutePath(const std::string& path) {
    const auto slash = [](char c) { return c == '\\' || c == '/'; };
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (path.empty() || (drive && path.size() >= 3 && slash(path[2])) ||
        (path.size() >= 2 && slash(path[0]) && slash(path[1]))) {
        return path; // "C:\...", "\\server\share\..." and "\\?\..." are absolute already
    }
    // The current folder of the drive named ("C:Pics"), the root of the current drive
    // ("\Pics"), or the current folder; the rest is joined as text, "." and ".." as they are.
    const std::wstring base =
        drive ? win32::Wide(path.substr(0, 2)) : (slash(path[0]) ? L"\\" : L".");
    const DWORD needed = ::GetFullPathNameW(base.c_str(), 0, nullptr, nullptr);
    std::wstring full(needed, L'\0');
    const DWORD got =
        needed == 0 ? 0 : ::GetFullPathNameW(base.c_str(), needed, full.data(), nullptr);
    if (got == 0 || got >= needed) {
        throw win32::LastFailure(".");
    }
    full.resize(got);
    const std::string rest = path.substr(drive ? 2 : (slash(path[0]) ? 1 : 0));
    return rest.empty() ? win32::Utf8(full)
                        : JoinPath(WithoutTrailingSeparators(win32::Utf8(full)), rest);
}

std::string OrdinaryPath(const std::string& path) {
    const auto slash = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() < 4 || !slash(path[0]) || !slash(path[1]) ||
        (path[2] != '?' && path[2] != '.') || !slash(path[3])) {
        return path;
    }
    const std::string_view rest = std::string_view(path).substr(4);
    const bool drive = rest.size() >= 3 && rest[1] == ':' && slash(rest[2]) &&
                       ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'));
    if (drive) {
        return std::string(rest);
    }
    const bool share = rest.size() > 4 && (rest[0] == 'U' || rest[0] == 'u') &&
                       (rest[1] == 'N' || rest[1] == 'n') && (rest[2] == 'C' || rest[2] == 'c') &&
                       slash(rest[3]) && !slash(rest[4]);
    if (share) {
        return "\\\\" + std::string(rest.substr(4));
    }
    return path;
}

void RequireTypedPath(const std::string& path) {
    const auto slash = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() >= 4 && slash(path[0]) && slash(path[1]) &&
        (path[2] == '?' || path[2] == '.') && slash(path[3])) {
        return;
    }
    // A share's server and share name are not names on a disk; a drive ("C:") is no name.
    std::size_t at = 0;
    int skip = 0;
    if (path.size() >= 2 && slash(path[0]) && slash(path[1])) {
        skip = 2;
    } else if (path.size() >= 2 && path[1] == ':') {
        at = 2;
    }
    while (at < path.size()) {
        while (at < path.size() && slash(path[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < path.size() && !slash(path[at])) {
            ++at;
        }
        const std::string_view name = std::string_view(path).substr(start, at - start);
        if (skip > 0) {
            --skip;
            continue;
        }
        if (name.empty() || name == "." || name == ".." || !IsSpecialName(name)) {
            continue;
        }
        const bool device = name.back() != '.' && name.back() != ' ';
        throw Failure(ERROR_INVALID_NAME,
                      "\"" + std::string(name) + "\" " +
                          (device ? "is the name of a device"
                                  : "ends in a dot or a space, which Windows drops") +
                          ", so Windows' own programs would not find that folder; to mean the "
                          "name exactly, type the path after \\\\?\\",
                      path);
    }
}

std::string AddressPath(const std::string& path) {
    // Two leading separators name a share (\\server\share), which a browser reads as the same.
    return path;
}

} // namespace vistrelle::platform
