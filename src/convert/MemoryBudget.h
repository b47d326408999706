#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace vistrelle {

// The memory that the jobs of a pool may hold at once. A job asks for its estimated peak before
// the part that holds it and gives it back after; it starts only while the sum of the running
// jobs' estimates stays within the budget, or when no job is running, so that one picture
// larger than the whole budget still converts, alone. Jobs are let in in the order they ask:
// a large one waiting at the head is not passed by smaller ones behind it, and so never
// starves.
class MemoryBudget {
public:
    // 0 bytes: no limit.
    explicit MemoryBudget(std::uint64_t bytes);
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Whether a job of `bytes` may start beside `running` jobs that hold `held` between them.
    static bool Admits(std::uint64_t budget, std::uint64_t held, std::size_t running,
                       std::uint64_t bytes);

    // Waits until `bytes` may be held; false (and nothing held) once Stop has been called.
    bool Reserve(std::uint64_t bytes);
    // Gives back what one Reserve took.
    void Release(std::uint64_t bytes);
    // Every Reserve waiting, or asked later, returns false.
    void Stop();

    std::uint64_t budget() const { return budget_; }
    std::uint64_t held() const;
    std::size_t running() const;
    // The jobs waiting in Reserve.
    std::size_t waiting() const;

    // One job's share, given back when it goes.
    class Share {
    public:
        explicit Share(MemoryBudget& budget) : budget_(budget) {}
        ~Share() { Give(); }
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        // Waits for `bytes` (after giving back what this share held); false when stopped.
        bool Take(std::uint64_t bytes);
        void Give();

    private:
        MemoryBudget& budget_;
        std::uint64_t bytes_ = 0;
        bool holding_ = false;
    };

private:
    const std::uint64_t budget_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t held_ = 0;
    std::size_t running_ = 0;
    std::size_t waiting_ = 0;
    std::uint64_t nextTicket_ = 0; // handed to each Reserve in the order they come
    std::uint64_t serving_ = 0;    // the ticket whose turn it is
    bool stopped_ = false;
};

} // namespace vistrelle
