// Windows implementation of the platform layer, over the wide-character API: paths are UTF-8
// inside the program and UTF-16 with the \\?\ prefix at the system's boundary, so names in any
// script and paths past 260 characters work.

#include "SystemError.h"
#include "SystemPath.h"
#include "TemporaryFile.h"
#include "WideText.h"
#include "WrittenFiles.h"
#include "platform/Platform.h"
#include "util/Failure.h"

#include <memory>
#include <string>
#include <thread>
#include <windows.h>
#include <winioctl.h>

// Newer than the headers of some toolchains: "An operation is not supported on a directory."
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif

namespace vistrelle::platform {

namespace {

using win32::Handle;
using win32::LastFailure;
using win32::ShownPath;
using win32::SystemFailure;
using win32::SystemPath;
using win32::TemporaryFile;
using win32::WrittenFiles;

// A few megabytes per read: a stop is seen within a fraction of a second.
constexpr DWORD kCopyChunk = DWORD{4} << 20;

// Opens a file or folder only to ask about it: no access to its data, so no other program's
// sharing mode stands in the way. Follows links.
Handle OpenForQuery(const std::wstring& path) {
    return Handle(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::optional<BY_HANDLE_FILE_INFORMATION> InformationOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        return std::nullopt;
    }
    return info;
}

// The volume serial number and file index: the C runtime's stat reports inode 0 for every
// file, which would make any two files look like one.
FileIdentity IdentityFrom(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber,
            (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// A FILETIME (100 ns since 1601) as nanoseconds since 1970.
std::int64_t Nanoseconds(LARGE_INTEGER time) {
    constexpr std::int64_t kFrom1601To1970 = 116444736000000000;
    return (time.QuadPart - kFrom1601To1970) * 100;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The part of a system path that names its root ("\\?\C:\", "\\?\UNC\server\share\").
std::size_t RootLength(const std::wstring& path) {
    if (path.starts_with(L"\\\\?\\UNC\\")) {
        std::size_t at = path.find(L'\\', 8);
        at = at == std::wstring::npos ? at : path.find(L'\\', at + 1);
        return at == std::wstring::npos ? path.size() : at + 1;
    }
    if (path.starts_with(L"\\\\?\\") && path.size() >= 7 && path[5] == L':') {
        return 7;
    }
    return 0;
}

void CreateFolderChain(const std::wstring& path) {
    if (::CreateDirectoryW(path.c_str(), nullptr)) {
        return;
    }
    DWORD error = ::GetLastError();
    if (error == ERROR_PATH_NOT_FOUND) {
        // Make a missing parent first. A parent that is there but is a file leaves the path
        // not found, which is what Windows says about it.
        const std::size_t root = RootLength(path);
        const std::size_t slash = path.find_last_of(L'\\');
        if (root > 0 && slash != std::wstring::npos && slash >= root) {
            const std::wstring parent = path.substr(0, slash);
            if (::GetFileAttributesW(parent.c_str()) == INVALID_FILE_ATTRIBUTES) {
                CreateFolderChain(parent);
                if (::CreateDirectoryW(path.c_str(), nullptr)) {
                    return;
                }
                error = ::GetLastError();
            }
        }
    }
    // A drive's root answers "access denied" rather than "exists".
    if ((error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) && IsFolder(path)) {
        return;
    }
    throw SystemFailure(error, ShownPath(path));
}

void WriteAll(HANDLE file, const char* data, std::size_t size, const std::string& shown) {
    while (size > 0) {
        const DWORD chunk = size > kCopyChunk ? kCopyChunk : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr)) {
            throw LastFailure(shown);
        }
        data += written;
        size -= written;
    }
}

bool AllZero(const char* data, std::size_t size) {
    for (std::size_t k = 0; k < size; ++k) {
        if (data[k] != 0) {
            return false;
        }
    }
    return true;
}

// Reads `from` to its end into `to`, in chunks, telling `progress` after each. A sparse
// source makes a sparse copy whose zero chunks are left as holes.
bool CopyData(HANDLE from, HANDLE to, bool sparse, std::uint64_t total,
              const CopyProgress& progress, const std::string& source, const std::string& target) {
    if (sparse) {
        DWORD returned = 0;
        sparse = ::DeviceIoControl(to, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned,
                                   nullptr) != 0;
    }
    // Not zeroed: it is only ever read into.
    const std::unique_ptr<char[]> buffer(new char[kCopyChunk]);
    std::uint64_t done = 0;
    bool holeAtEnd = false;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(from, buffer.get(), kCopyChunk, &got, nullptr)) {
            throw LastFailure(source);
        }
        if (got == 0) {
            break;
        }
        if (sparse && AllZero(buffer.get(), got)) {
            LARGE_INTEGER skip{};
            skip.QuadPart = got;
            if (!::SetFilePointerEx(to, skip, nullptr, FILE_CURRENT)) {
                throw LastFailure(target);
            }
            holeAtEnd = true;
        } else {
            WriteAll(to, buffer.get(), got, target);
            holeAtEnd = false;
        }
        done += got;
        if (progress && !progress(done, total)) {
            return false;
        }
    }
    // A hole at the end is only a position so far: the end of file makes it part of the copy.
    if (holeAtEnd && !::SetEndOfFile(to)) {
        throw LastFailure(target);
    }
    return true;
}

} // namespace

bool IsLink(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    const Handle file = OpenForQuery(SystemPath(path));
    if (!file.valid()) {
        return std::nullopt;
    }
    const auto info = InformationOf(file.get());
    if (!info) {
        return std::nullopt;
    }
    return IdentityFrom(*info);
}

std::optional<FileLook> LookOf(const std::string& path) {
    const Handle file = OpenForQuery(SystemPath(path));
    if (!file.valid()) {
        return std::nullopt;
    }
    const auto info = InformationOf(file.get());
    FILE_BASIC_INFO times{};
    if (!info || !::GetFileInformationByHandleEx(file.get(), FileBasicInfo, &times, sizeof times)) {
        return std::nullopt;
    }
    return FileLook{IdentityFrom(*info),
                    (std::uint64_t{info->nFileSizeHigh} << 32) | info->nFileSizeLow,
                    Nanoseconds(times.LastWriteTime), Nanoseconds(times.ChangeTime)};
}

bool SameFolder(const std::string& a, const std::string& b) {
    // A volume's file index does not depend on the spelling that reached the file.
    const auto first = IdentityOf(a);
    return first && first == IdentityOf(b);
}

std::size_t MaxNameLength(const std::string& folder) {
    // The volume counts UTF-16 units, and a name's UTF-8 bytes are never fewer than those, so
    // a name that fits in bytes fits on the volume.
    const Handle handle = OpenForQuery(SystemPath(folder));
    DWORD longest = 0;
    if (handle.valid() &&
        ::GetVolumeInformationByHandleW(handle.get(), nullptr, 0, nullptr, &longest, nullptr,
                                        nullptr, 0) &&
        longest > 0) {
        return longest;
    }
    return 255;
}

bool HeldByAnotherProgram(int number) {
    return number == ERROR_SHARING_VIOLATION || number == ERROR_LOCK_VIOLATION;
}

bool IsSpecialName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    // Windows drops trailing dots and spaces, so the name would lead to another file.
    if (name.back() == '.' || name.back() == ' ') {
        return true;
    }
    // A device name, with any extension and with spaces before it: "aux.jpg" is AUX.
    std::string_view stem = name.substr(0, name.find('.'));
    stem = stem.substr(0, stem.find_last_not_of(' ') + 1);
    std::string upper(stem);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - ('a' - 'A'));
        }
    }
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" ||
        upper == "CONOUT$") {
        return true;
    }
    // COM1 to COM9 and LPT1 to LPT9, with the superscript digits ¹ ² ³ too.
    if (upper.size() >= 4 && (upper.starts_with("COM") || upper.starts_with("LPT"))) {
        const std::string_view digit = std::string_view(upper).substr(3);
        return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xC2\xB9" ||
               digit == "\xC2\xB2" || digit == "\xC2\xB3";
    }
    return false;
}

void CreateFolders(const std::string& path) {
    const std::wstring system = SystemPath(path);
    try {
        CreateFolderChain(system);
    } catch (const Failure& failure) {
        // Reported with the path as given when the folder itself failed.
        if (failure.subject() == ShownPath(system)) {
            throw Failure(failure.number(), failure.description(), path);
        }
        throw;
    }
}

void WriteFileReplacing(const std::string& path, const std::vector<std::string_view>& parts, bool) {
    const std::wstring target = SystemPath(path);
    TemporaryFile file(target, path);
    for (const auto part : parts) {
        WriteAll(file.get(), part.data(), part.size(), path);
    }
    file.Commit(false);
    WrittenFiles::Instance().Add(target);
}

void FinishReplacing() {
    // Nothing waits here: every file takes its name when WriteFileReplacing returns.
}

bool CopyFileReplacing(const std::string& source, const std::string& target,
                       const CopyProgress& progress) {
    const std::wstring from = SystemPath(source);
    const std::wstring to = SystemPath(target);
    if (IsFolder(from)) {
        throw SystemFailure(ERROR_DIRECTORY_NOT_SUPPORTED, source);
    }
    // Shared with everyone who has it open: a picture that a viewer or an editor holds can
    // still be copied. Only a program that shares it with nobody stops the copy.
    const Handle file(::CreateFileW(from.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        throw LastFailure(source);
    }
    // Never waited on: a pipe, a console or a device is no picture.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        throw Failure(ERROR_INVALID_FUNCTION, "Not a regular file but a device or pipe", source);
    }
    const auto info = InformationOf(file.get());
    if (!info) {
        throw LastFailure(source);
    }
    // The copy would take the place of what it copies, the only holder of its data.
    if (const auto there = LookOf(target), mine = LookOf(source);
        there && mine && MaybeSameFile(*mine, *there)) {
        throw Failure(ERROR_INVALID_PARAMETER,
                      "The copy would take the place of the file it copies", target);
    }
    const std::uint64_t size = (std::uint64_t{info->nFileSizeHigh} << 32) | info->nFileSizeLow;
    const bool sparse = (info->dwFileAttributes & FILE_ATTRIBUTE_SPARSE_FILE) != 0;
    TemporaryFile copy(to, target);
    if (!CopyData(file.get(), copy.get(), sparse, size, progress, source, target)) {
        return false;
    }
    copy.Commit(true);
    WrittenFiles::Instance().Add(to);
    return true;
}

void FlushFileSystem(const std::string& folder) {
    const std::wstring system = SystemPath(folder);
    // Each file written there since the last flush; Windows flushes a whole volume only for an
    // administrator, and the renames are in the file system's journal, written with the data.
    for (const auto& path : WrittenFiles::Instance().TakeBelow(system)) {
        const Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // A file that has gone since, or that another program holds for itself, is not ours
        // to flush any more.
        if (file.valid() && !::FlushFileBuffers(file.get())) {
            throw LastFailure(ShownPath(path));
        }
    }
}

std::string Utf8FromSystem(std::wstring_view text) {
    return win32::Utf8(text);
}

std::wstring SystemFromUtf8(std::string_view text) {
    return win32::Wide(text);
}

std::wstring SystemPathOf(const std::string& path) {
    return win32::SystemPath(path);
}

std::string SystemErrorText(unsigned long error) {
    return win32::ErrorDescription(error);
}

// The Windows heap gives large blocks back to the system as they are freed.
void ReturnFreedBlocksEarly() {}

void ReturnFreedMemory() {}

std::optional<std::uint64_t> AddressSpaceLeft() {
    // A job object's limit is the system's own matter here: the run is not told of one.
    return std::nullopt;
}

std::size_t UsableProcessors() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
        std::size_t count = 0;
        for (; process != 0; process &= process - 1) {
            ++count;
        }
        return count;
    }
    const unsigned all = std::thread::hardware_concurrency();
    return all == 0 ? 1 : all;
}

void LetGoOfFilesMadeAhead() {
    // Nothing is made ahead on Windows.
}

DirectoryListing ReadDirectory(const std::string& path, const FileNameFilter& keepFile) {
    DirectoryListing listing;
    std::wstring folder = SystemPath(path);
    {
        const Handle handle = OpenForQuery(folder);
        if (!handle.valid()) {
            return listing;
        }
        if (const auto info = InformationOf(handle.get())) {
            listing.identity = IdentityFrom(*info);
        }
    }
    if (folder.back() != L'\\') {
        folder += L'\\';
    }
    WIN32_FIND_DATAW entry{};
    HANDLE find = ::FindFirstFileExW((folder + L'*').c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        // A drive's root has no "." entry, so an empty one has nothing at all to list.
        listing.readable = ::GetLastError() == ERROR_FILE_NOT_FOUND;
        return listing;
    }
    listing.readable = true;
    do {
        const wchar_t* name = entry.cFileName;
        if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'))) {
            continue;
        }
        DWORD attributes = entry.dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            // A link or junction: what it leads to decides, and a broken one is left out.
            if (!OpenForQuery(folder + name).valid()) {
                continue;
            }
            attributes = ::GetFileAttributesW((folder + name).c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES) {
                continue;
            }
        }
        if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
            continue;
        }
        const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        std::string utf8 = win32::Utf8(name);
        if (!isFolder && keepFile && !keepFile(utf8)) {
            continue;
        }
        listing.entries.push_back({std::move(utf8), isFolder});
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return listing;
}

} // namespace vistrelle::platform
