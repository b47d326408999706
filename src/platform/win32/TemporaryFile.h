#pragma once

// Only for Platform_win32.cpp: a file that takes its name only when it is complete.

#include "SystemError.h"
#include "SystemPath.h"
#include "platform/TemporaryNames.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <windows.h>

namespace vistrelle::platform::win32 {

// A new name beside `target` (the same folder, so the final move is one step on one volume),
// of the fixed pattern of TemporaryNames.h.
inline std::wstring TemporaryName(const std::wstring& target) {
    static std::atomic<unsigned> counter{0};
    static const unsigned process = ::GetCurrentProcessId();
    const std::size_t slash = target.find_last_of(L'\\');
    char name[40];
    std::snprintf(name, sizeof name, "%.*s%08x-%08x%.*s", static_cast<int>(kTemporaryPrefix.size()),
                  kTemporaryPrefix.data(), process, counter.fetch_add(1),
                  static_cast<int>(kTemporarySuffix.size()), kTemporarySuffix.data());
    return target.substr(0, slash + 1) + Wide(name);
}

// A file written under a temporary name beside the target and moved over it in one step
// (MoveFileExW with replace: readers see the old file or the new one, never a part of it).
// Until then nothing else can open it; if it is never committed it is deleted again.
class TemporaryFile {
public:
    static constexpr DWORD kWhileWritten =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

    // `shown` is the target as the program names it, for failures.
    TemporaryFile(const std::wstring& target, const std::string& shown)
        : target_(target), shown_(shown) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = TemporaryName(target);
            // Hidden and not indexed until it takes its name, as the lock file is: a copy
            // cut short by a kill stays out of sight until the next run removes it.
            file_ = Handle(::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         kWhileWritten | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
            if (file_.valid()) {
                return;
            }
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
                path_.clear();
                throw SystemFailure(error, shown_);
            }
        }
        path_.clear();
        throw SystemFailure(ERROR_FILE_EXISTS, shown_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!committed_ && !path_.empty()) {
            file_.Close();
            ::DeleteFileW(path_.c_str());
        }
    }

    HANDLE get() const { return file_.get(); }

    // With `flushIfReplacing`, an existing target is replaced only once the new data is on
    // disk, since it may be the only copy of a picture.
    void Commit(bool flushIfReplacing) {
        // The name it takes is an ordinary file's: seen, and indexed.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        if (!::SetFileInformationByHandle(file_.get(), FileBasicInfo, &basic, sizeof basic)) {
            throw LastFailure(shown_);
        }
        if (flushIfReplacing && ::GetFileAttributesW(target_.c_str()) != INVALID_FILE_ATTRIBUTES &&
            !::FlushFileBuffers(file_.get())) {
            throw LastFailure(shown_);
        }
        if (!file_.Close()) {
            throw LastFailure(shown_);
        }
        if (!::MoveFileExW(path_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            throw LastFailure(shown_);
        }
        committed_ = true;
    }

private:
    const std::wstring& target_;
    const std::string& shown_;
    std::wstring path_;
    Handle file_;
    bool committed_ = false;
};

} // namespace vistrelle::platform::win32
