#include "cli/PacedStream.h"

#include "platform/Platform.h"

namespace vistrelle {

PacedStream::PacedStream(std::FILE* stream, std::chrono::milliseconds delay)
    : stream_(stream), delay_(delay), flusher_([this] { FlushWhenDue(); }) {}

PacedStream::~PacedStream() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    flusher_.join();
}

int PacedStream::Write(std::string_view text) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (error_ != 0) {
        return error_;
    }
    error_ = platform::WriteText(stream_, text);
    if (error_ != 0 || waiting_) {
        return error_;
    }
    // Only the first write after a flush reads the clock and wakes the helper: the lines
    // after it cost the lock alone.
    waiting_ = true;
    writtenAt_ = std::chrono::steady_clock::now();
    lock.unlock();
    wake_.notify_one();
    return 0;
}

int PacedStream::Flush() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (error_ == 0) {
        error_ = platform::FlushText(stream_);
    }
    waiting_ = false;
    return error_;
}

int PacedStream::error() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

void PacedStream::FlushWhenDue() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return waiting_ || stopping_; });
        if (stopping_) {
            return;
        }
        // Later writes join this flush; a flush in between starts the wait anew.
        const auto due = writtenAt_ + delay_;
        if (wake_.wait_until(lock, due, [&] { return stopping_ || !waiting_; })) {
            if (stopping_) {
                return;
            }
            continue;
        }
        if (error_ == 0) {
            error_ = platform::FlushText(stream_);
        }
        waiting_ = false;
    }
}

} // namespace vistrelle
