// Stands in for the framework's random-number generator object.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "fw/Object.h"

namespace fw {

class Random : public Object {
public:
    // Seeded from the system's entropy source.
    Random();
    explicit Random(uint64_t seed) : engine_(seed) {}

    void Seed(uint64_t seed) { engine_.seed(seed); }
    // A whole number from low to high, both included.
    int64_t InRange(int64_t low, int64_t high);
    // A number from 0 up to, not including, 1.
    double Number();

private:
    std::mt19937_64 engine_;
};

using RandomRef = std::shared_ptr<Random>;

}  // namespace fw
