/*
 * Seeds one engine per SystemRandom and draws every number from it, so each call advances the
 * engine's state.
 */
#include "util/RandomSource.h"

#include <array>

namespace vistrelle {

namespace {

std::mt19937_64 SeededEngine() {
    std::random_device device;
    std::array<std::uint32_t, 8> words{};
    for (auto& word : words) {
        word = device();
    }
    std::seed_seq seed(words.begin(), words.end());
    return std::mt19937_64(seed);
}

} // namespace

SystemRandom::SystemRandom() : engine_(SeededEngine()) {}

// `lower` must not exceed `upper`, as the distribution requires; equal bounds give that number.
std::int32_t SystemRandom::RandomNumber(std::int32_t lower, std::int32_t upper) {
    return std::uniform_int_distribution<std::int32_t>(lower, upper)(engine_);
}

} // namespace vistrelle
