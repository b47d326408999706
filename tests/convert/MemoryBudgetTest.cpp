#include "convert/MemoryBudget.h"

#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace vistrelle {
namespace {

// Waits, without a clock, until `ready` holds: the other threads get there by themselves.
template <typename Ready> void Until(const Ready& ready) {
    while (!ready()) {
        std::this_thread::yield();
    }
}

TEST(MemoryBudgetTest, AdmitsAJobWhileTheRunningOnesLeaveRoomOrNoneRuns) {
    const struct {
        std::uint64_t budget, held;
        std::size_t running;
        std::uint64_t bytes;
        bool admitted;
    } cases[] = {
        {1000, 0, 0, 400, true},
        {1000, 600, 1, 400, true},                 // exactly the budget
        {1000, 600, 1, 401, false},                // one byte over
        {1000, 0, 0, 5000, true},                  // larger than the whole budget, alone
        {1000, 5000, 1, 1, false},                 // beside that one, nothing
        {1000, 999, 3, 1, true},                   //
        {1000, 1000, 2, 0, true},                  // a job that holds nothing
        {0, 1u << 30, 7, 1u << 30, true},          // no budget
        {UINT64_MAX, UINT64_MAX - 1, 1, 2, false}, // no overflow past the top
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MemoryBudget::Admits(c.budget, c.held, c.running, c.bytes), c.admitted)
            << c.budget << " " << c.held << " " << c.running << " " << c.bytes;
    }
}

TEST(MemoryBudgetTest, APictureLargerThanTheBudgetStartsAloneAndHoldsTheRestBack) {
    MemoryBudget budget(1000);
    ASSERT_TRUE(budget.Reserve(4000));
    EXPECT_EQ(budget.held(), 4000u);
    EXPECT_EQ(budget.running(), 1u);

    std::atomic<bool> got{false};
    std::thread small([&] {
        MemoryBudget::Share share(budget);
        got = share.Take(10);
    });
    Until([&] { return budget.waiting() == 1; });
    EXPECT_FALSE(got);
    EXPECT_EQ(budget.running(), 1u);
    budget.Release(4000);
    small.join();
    EXPECT_TRUE(got);
    // The share gave back what it held when it went.
    EXPECT_EQ(budget.held(), 0u);
    EXPECT_EQ(budget.running(), 0u);
}

TEST(MemoryBudgetTest, JobsGetInInTheOrderTheyAskSoALargeOneIsNotPassed) {
    MemoryBudget budget(1000);
    ASSERT_TRUE(budget.Reserve(600));
    // The large job does not fit beside the 600; the small one would, but not beside the
    // large one. What each thread sees is read from the budget itself, so the test does not
    // depend on which thread the system runs first.
    std::atomic<bool> letLargeGo{false};
    std::atomic<bool> smallIn{false};
    std::thread large([&] {
        ASSERT_TRUE(budget.Reserve(700));
        Until([&] { return letLargeGo.load(); });
        budget.Release(700);
    });
    Until([&] { return budget.waiting() == 1; });
    std::thread small([&] {
        ASSERT_TRUE(budget.Reserve(400));
        smallIn = true;
        budget.Release(400);
    });
    Until([&] { return budget.waiting() == 2; });
    // The small one waits behind the large one although it fits beside the 600.
    EXPECT_EQ(budget.running(), 1u);
    EXPECT_EQ(budget.held(), 600u);
    budget.Release(600);
    // The large one gets in first; the small one, which no longer fits, waits for it.
    Until([&] { return budget.held() == 700 && budget.waiting() == 1; });
    EXPECT_FALSE(smallIn);
    EXPECT_EQ(budget.running(), 1u);
    letLargeGo = true;
    large.join();
    small.join();
    EXPECT_TRUE(smallIn);
    EXPECT_EQ(budget.held(), 0u);
    EXPECT_EQ(budget.running(), 0u);
}

TEST(MemoryBudgetTest, ManyWorkersNeverHoldMoreThanTheBudgetBetweenThem) {
    constexpr std::uint64_t kBudget = 1000;
    MemoryBudget budget(kBudget);
    // Sizes as a folder's mix gives them: most small, some large, one over the budget.
    const std::uint64_t sizes[] = {120, 80, 450, 300, 90, 700, 60, 1500, 200, 333};
    std::mutex mutex;
    std::uint64_t inside = 0;
    std::size_t running = 0;
    std::size_t breaches = 0;
    std::size_t alone = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w) {
        workers.emplace_back([&, w] {
            for (int k = 0; k < 300; ++k) {
                const std::uint64_t bytes = sizes[(k * 7 + w * 3) % std::size(sizes)];
                MemoryBudget::Share share(budget);
                ASSERT_TRUE(share.Take(bytes));
                {
                    std::lock_guard lock(mutex);
                    inside += bytes;
                    ++running;
                    if (running > 1 && inside > kBudget) {
                        ++breaches;
                    }
                    if (bytes > kBudget) {
                        alone += running == 1 ? 1 : 0;
                    }
                }
                std::this_thread::yield();
                {
                    std::lock_guard lock(mutex);
                    inside -= bytes;
                    --running;
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(breaches, 0u);
    // Each worker met the 1500 thirty times; each time it ran alone.
    EXPECT_EQ(alone, 8u * 30u);
    EXPECT_EQ(budget.held(), 0u);
    EXPECT_EQ(budget.running(), 0u);
}

TEST(MemoryBudgetTest, AStopLetsTheWaitingGoWithNothingHeld) {
    MemoryBudget budget(1000);
    ASSERT_TRUE(budget.Reserve(1000));
    std::atomic<int> answer{-1};
    std::thread waiting([&] { answer = budget.Reserve(1) ? 1 : 0; });
    Until([&] { return budget.waiting() == 1; });
    budget.Stop();
    waiting.join();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(budget.running(), 1u);
    // After a stop nothing more is let in, even where it would fit.
    budget.Release(1000);
    EXPECT_FALSE(budget.Reserve(1));
    EXPECT_EQ(budget.held(), 0u);
}

} // namespace
} // namespace vistrelle
