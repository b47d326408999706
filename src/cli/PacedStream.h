#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <thread>

namespace vistrelle {

// Text written to a buffered stream that reaches the stream's file, a pipe or a file, within
// `delay` of being written: a helper thread flushes what waits once it has waited that long,
// so a run of a million lines still writes whole buffers, and a line followed by a long quiet
// (a conversion) is not held back until the buffer fills or the program ends. Each write and
// flush is made under one lock, from any thread.
class PacedStream {
public:
    PacedStream(std::FILE* stream, std::chrono::milliseconds delay);
    // Stops the helper; what was written and not yet flushed stays in the stream's buffer.
    ~PacedStream();
    PacedStream(const PacedStream&) = delete;
    PacedStream& operator=(const PacedStream&) = delete;

    // Writes `text` unless an earlier write or flush failed; 0, or the first error number.
    int Write(std::string_view text);
    // Flushes now; 0, or the first error number.
    int Flush();
    int error() const;

private:
    void FlushWhenDue();

    std::FILE* stream_;
    const std::chrono::milliseconds delay_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool waiting_ = false; // something was written since the last flush
    std::chrono::steady_clock::time_point writtenAt_;
    bool stopping_ = false;
    int error_ = 0;
    std::thread flusher_; // last, so it starts once everything above is there
};

} // namespace vistrelle
