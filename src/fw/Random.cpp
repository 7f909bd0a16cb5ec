/*
 * Draws numbers from one 64-bit engine, whose state advances with the draws.
 */
#include "fw/Random.h"

namespace fw {

Random::Random() {
    std::random_device device;
    engine_.seed((static_cast<uint64_t>(device()) << 32) ^ device());
}

int64_t Random::InRange(int64_t low, int64_t high) {
    // The distribution needs low <= high, so InRange(6, 1) draws from 1 to 6.
    if (high < low) std::swap(low, high);
    return std::uniform_int_distribution<int64_t>(low, high)(engine_);
}

double Random::Number() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
}

}  // namespace fw
