#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vistrelle {

// A fixed number of threads that run the jobs handed to them, in the order handed, as many at
// once as there are threads.
class WorkerPool {
public:
    // 0 workers: one per core. Where fewer threads can be started (out of memory), the pool
    // has those; where none can, throws Failure.
    explicit WorkerPool(std::size_t workers);
    // Waits for the jobs under way; the jobs not yet started are dropped.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Submit(std::function<void()> job);

    std::size_t size() const { return threads_.size(); }

    static std::size_t Cores();

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

} // namespace vistrelle
