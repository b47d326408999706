#include "convert/WorkerPool.h"

#include "platform/Platform.h"
#include "util/Failure.h"

#include <cerrno>
#include <exception>

namespace vistrelle {

std::size_t WorkerPool::Cores() {
    return platform::UsableProcessors();
}

WorkerPool::WorkerPool(std::size_t workers) {
    const std::size_t count = workers == 0 ? Cores() : workers;
    try {
        threads_.reserve(count);
        for (std::size_t k = 0; k < count; ++k) {
            threads_.emplace_back([this] { Work(); });
        }
    } catch (const std::exception&) {
        // Out of memory or of threads: the workers that could start do the work. With none,
        // the threads that did start end before the failure is told.
        if (threads_.empty()) {
            throw Failure(ENOMEM, "No worker thread could be started (out of memory)");
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void WorkerPool::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::Work() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
            if (ending_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job();
        } catch (...) {
            // A job tells its own failures; one that escapes would end the program.
        }
    }
}

} // namespace vistrelle
