#pragma once

#include <cstdint>
#include <random>

namespace vistrelle {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A whole number from lower to upper, both included.
    virtual std::int32_t RandomNumber(std::int32_t lower, std::int32_t upper) = 0;
};

// Uniform draws from a generator seeded afresh from the system at every construction, so two
// program starts do not repeat the same order.
class SystemRandom : public RandomSource {
public:
    SystemRandom();
    std::int32_t RandomNumber(std::int32_t lower, std::int32_t upper) override;

private:
    std::mt19937_64 engine_;
};

} // namespace vistrelle
