#include "convert/WorkerPool.h"

#include "support/Portability.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sched.h>
#endif

namespace vistrelle {
namespace {

#ifdef _WIN32
POSIX_ONLY_TEST(WorkerPoolTest, AsManyWorkersAsTheProcessorsTheProcessMayRunOn,
                "sets the processors a thread may run on through sched_setaffinity")
#else
// A run held to fewer processors than the machine has (taskset, a container's CPU set) gets a
// worker per processor it may use, not one per processor of the machine.
TEST(WorkerPoolTest, AsManyWorkersAsTheProcessorsTheProcessMayRunOn) {
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    int first = 0;
    while (!CPU_ISSET(first, &before)) {
        ++first;
    }
    for (const int allowed : {1, 2}) {
        cpu_set_t some;
        CPU_ZERO(&some);
        int taken = 0;
        for (int cpu = first; cpu < CPU_SETSIZE && taken < allowed; ++cpu) {
            if (CPU_ISSET(cpu, &before)) {
                CPU_SET(cpu, &some);
                ++taken;
            }
        }
        ASSERT_EQ(::sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(WorkerPool::Cores(), static_cast<std::size_t>(taken));
        WorkerPool pool(0);
        EXPECT_EQ(pool.size(), static_cast<std::size_t>(taken));
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(WorkerPool::Cores(), static_cast<std::size_t>(CPU_COUNT(&before)));
}
#endif

} // namespace
} // namespace vistrelle
