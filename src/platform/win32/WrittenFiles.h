#pragma once

// Only for Platform_win32.cpp: the files written since the last flush, so that a flush can
// put exactly those on disk. Windows flushes a whole volume only for an administrator; anyone
// may flush a file they can write.

#include <mutex>
#include <string>
#include <vector>
#include <windows.h>

namespace vistrelle::platform::win32 {

class WrittenFiles {
public:
    static WrittenFiles& Instance() {
        static WrittenFiles instance;
        return instance;
    }

    void Add(const std::wstring& path) {
        const std::lock_guard lock(mutex_);
        paths_.push_back(path);
    }

    // The files written below `folder` (a system path), taken out of the list.
    std::vector<std::wstring> TakeBelow(const std::wstring& folder) {
        std::wstring prefix = folder;
        if (!prefix.empty() && prefix.back() != L'\\') {
            prefix += L'\\';
        }
        const std::lock_guard lock(mutex_);
        std::vector<std::wstring> taken;
        std::vector<std::wstring> kept;
        for (auto& path : paths_) {
            // Compared as the file system does it, without regard to case.
            const bool below = path.size() > prefix.size() &&
                               ::CompareStringOrdinal(
                                   path.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                   static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
            (below ? taken : kept).push_back(std::move(path));
        }
        paths_ = std::move(kept);
        return taken;
    }

private:
    std::mutex mutex_;
    std::vector<std::wstring> paths_;
};

} // namespace vistrelle::platform::win32
