// The Windows side of holding an output folder for one run.

#include "SystemError.h"
#include "SystemPath.h"
#include "WideText.h"
#include "platform/Platform.h"
#include "platform/TemporaryNames.h"
#include "util/Failure.h"

#include <cstdio>
#include <string>
#include <windows.h>

namespace vistrelle::platform {

namespace {

// The hold: a hidden file in the folder that this run opens for itself alone and the system
// deletes when it is closed, which it does when the process ends, however it ends. A named
// mutex would be simpler, but one thread may take it twice, and two runs of one process
// (the window's, one after the other) must be kept apart as well.
constexpr wchar_t kHoldName[] = L".vistrelle-run.lock";

void RemoveLeftovers(const std::wstring& folder) {
    std::wstring pattern = folder;
    if (pattern.back() != L'\\') {
        pattern += L'\\';
    }
    const std::wstring base = pattern;
    pattern += win32::Wide(kTemporaryPrefix) + L'*';
    WIN32_FIND_DATAW entry{};
    const HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            IsTemporaryName(win32::Utf8(entry.cFileName))) {
            ::DeleteFileW((base + entry.cFileName).c_str());
        }
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
}

} // namespace

FolderClaim::FolderClaim(const std::string& folder) {
    const std::wstring system = win32::SystemPath(folder);
    std::wstring hold = system;
    if (hold.back() != L'\\') {
        hold += L'\\';
    }
    hold += kHoldName;
    const HANDLE file = ::CreateFileW(hold.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION) {
            throw Failure(ERROR_BUSY,
                          "Another run is writing into this folder; try again when it has ended",
                          folder);
        }
        throw win32::SystemFailure(error, folder);
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    folder_ = folder;
    RemoveLeftovers(system);
}

FolderClaim::Removal FolderClaim::RemoveFile(std::string_view name) const {
    if (name.empty()) {
        return Removal::Refused;
    }
    const auto failed = [] {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Removal::NotThere
                                                                              : Removal::Refused;
    };
    std::string path = folder_;
    for (auto slash = name.find('/');; slash = name.find('/')) {
        if (path.back() != '\\') {
            path += '\\';
        }
        path += name.substr(0, slash);
        if (slash == std::string_view::npos) {
            break;
        }
        // No folder on the way may lead elsewhere (a junction or a link).
        const DWORD attributes = ::GetFileAttributesW(win32::SystemPath(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return failed();
        }
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
            (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return Removal::Refused;
        }
        name.remove_prefix(slash + 1);
    }
    return ::DeleteFileW(win32::SystemPath(path).c_str()) ? Removal::Removed : failed();
}

FolderClaim::~FolderClaim() {
    if (handle_ != -1) {
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    }
}

} // namespace vistrelle::platform
