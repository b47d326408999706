#pragma once

// Only for Platform_posix.cpp: unnamed files made ahead of need.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

#ifdef O_TMPFILE

namespace vistrelle::platform::posix {

// Unnamed files made ahead of need by a helper thread, in the folder the last page went
// to: making an unnamed file costs about as much as writing a small page, and nothing about it
// can be seen until it is linked under a name, which the caller still does itself and in
// order. A caller that finds none ready makes its own, so the helper can only save time.
class UnnamedFiles {
public:
    static UnnamedFiles& Instance() {
        // Never destroyed: the helper may still be waiting when the program ends.
        static UnnamedFiles* const instance = new UnnamedFiles;
        started_ = instance;
        return *instance;
    }

    // Lets go of every file made ahead, as a run ends, so that nothing of the run stays open
    // in the folder it wrote to (a stick can be unplugged at once). A file the helper is
    // making at that moment is let go of too. The next write makes files ahead again.
    static void LetGoIfStarted() {
        if (UnnamedFiles* const files = started_.load()) {
            files->LetGo();
        }
    }

    // Whether a file created with `mode` gets the same permissions as one made ahead (0666 less
    // the umask), so that one can take its place.
    static bool Fits(mode_t mode) {
        static const std::optional<mode_t> umask = ReadUmask();
        return mode == 0666 || (umask && (mode & ~*umask) == (0666 & ~*umask));
    }

    // Whether files are made ahead at all: the build option VISTRELLE_UNNAMED_AHEAD (on by
    // default) builds the helper in, so its worth can be measured against its absence.
    static constexpr bool Enabled() {
#ifdef VISTRELLE_NO_UNNAMED_AHEAD
        return false;
#else
        return true;
#endif
    }

    // A ready unnamed file in `folder` (mode 0666 less the umask), or -1.
    int Take(const std::string& folder) {
        if (!helping_) {
            return -1;
        }
        std::unique_lock lock(mutex_);
        lastTake_ = std::chrono::steady_clock::now();
        int fd = -1;
        if (folder != folder_) {
            folder_ = folder;
            failed_ = false;
            Retire();
        } else if (!ready_.empty()) {
            fd = ready_.front();
            ready_.pop_front();
        }
        // Woken in batches, not for every file taken.
        if (resting_ && ((!failed_ && ready_.size() <= kAhead / 2) || !stale_.empty())) {
            resting_ = false;
            wake_.notify_one();
        }
        return fd;
    }

    // Gives back every file made ahead and makes no more for this folder, so the space and
    // inodes they hold are free again; false when none was held. For a file system that runs
    // short: the files made ahead must never be what makes a write fail.
    bool ReleaseAll() {
        if (!helping_) {
            return false;
        }
        std::deque<int> released;
        {
            std::unique_lock lock(mutex_);
            failed_ = true; // the helper rests until another folder is written to
            released = std::exchange(ready_, {});
        }
        for (const int fd : released) {
            ::close(fd);
        }
        return !released.empty();
    }

private:
    void LetGo() {
        if (!helping_) {
            return;
        }
        std::deque<int> closing;
        {
            std::unique_lock lock(mutex_);
            opened_.wait(lock, [this] { return !opening_; });
            folder_.clear();
            closing = std::exchange(ready_, {});
            closing.insert(closing.end(), stale_.begin(), stale_.end());
            stale_.clear();
        }
        for (const int fd : closing) {
            ::close(fd);
        }
    }

    static constexpr std::size_t kAhead = 64;
    static constexpr auto kIdle = std::chrono::seconds(2);

    UnnamedFiles() {
        // A child of fork() has the descriptors but not the helper: it makes its own files.
        ::pthread_atfork(nullptr, nullptr, [] { helping_ = false; });
        try {
            helper_ = std::thread([this] { Work(); });
            helping_ = true;
        } catch (const std::system_error&) {
            // No thread to be had: every caller makes its own files, as without the helper.
        }
    }

    // The process's umask as the kernel reports it (without changing it, as umask() would).
    static std::optional<mode_t> ReadUmask() {
        std::FILE* status = std::fopen("/proc/self/status", "re");
        if (status == nullptr) {
            return std::nullopt;
        }
        std::optional<mode_t> mask;
        char line[256];
        unsigned value = 0;
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
        return mask;
    }

    // The ready files are for a folder no longer written to: the helper closes them.
    void Retire() {
        stale_.insert(stale_.end(), ready_.begin(), ready_.end());
        ready_.clear();
    }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!stale_.empty()) {
                const std::deque<int> closing = std::exchange(stale_, {});
                lock.unlock();
                for (const int fd : closing) {
                    ::close(fd);
                }
                lock.lock();
                continue;
            }
            if (!folder_.empty() && std::chrono::steady_clock::now() - lastTake_ > kIdle) {
                // Nobody is writing: hold no file open in a folder that may be unmounted.
                folder_.clear();
                Retire();
                continue;
            }
            if (folder_.empty() || failed_ || ready_.size() >= kAhead) {
                resting_ = true;
                wake_.wait_for(lock, kIdle, [this] { return !resting_; });
                resting_ = false;
                continue;
            }
            const std::string folder = folder_;
            opening_ = true;
            lock.unlock();
            const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            lock.lock();
            opening_ = false;
            opened_.notify_all();
            if (fd < 0) {
                failed_ = folder == folder_;
            } else if (folder != folder_) {
                stale_.push_back(fd);
            } else {
                ready_.push_back(fd);
            }
        }
    }

    static inline std::atomic<bool> helping_{false};
    static inline std::atomic<UnnamedFiles*> started_{nullptr};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable opened_; // the helper is no longer making a file
    bool opening_ = false;
    std::string folder_;
    bool failed_ = false;  // the folder takes no unnamed files
    bool resting_ = false; // the helper waits to be woken
    std::deque<int> ready_;
    std::deque<int> stale_;
    std::chrono::steady_clock::time_point lastTake_;
    std::thread helper_;
};

} // namespace vistrelle::platform::posix

#endif
