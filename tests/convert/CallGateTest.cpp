#include "convert/CallGate.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace vistrelle {
namespace {

// Whoever is alone finds no one else inside, however many come and go around it.
TEST(CallGateTest, NoOneElseIsInsideWhileOneIsAlone) {
    CallGate gate;
    std::atomic<int> inside{0};
    std::atomic<int> alone{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < 300; ++k) {
                CallGate::Shared calls(gate);
                ++inside;
                overlaps += alone.load() != 0 ? 1 : 0;
                if ((k + t) % 7 == 0) {
                    --inside;
                    gate.Alone(calls, [&] {
                        ++alone;
                        overlaps += inside.load() != 0 || alone.load() != 1 ? 1 : 0;
                        --alone;
                    });
                    ++inside;
                }
                overlaps += alone.load() != 0 ? 1 : 0;
                --inside;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(overlaps.load(), 0);
}

// One that has left (to wait for memory, say) holds no one up who wants to be alone.
TEST(CallGateTest, OneThatHasLeftHoldsUpNoOne) {
    CallGate gate;
    CallGate::Shared waiting(gate);
    waiting.Leave();
    CallGate::Shared mine(gate);
    bool ran = false;
    gate.Alone(mine, [&] { ran = true; });
    EXPECT_TRUE(ran);
    waiting.Enter(); // and it gets back in after
}

} // namespace
} // namespace vistrelle
