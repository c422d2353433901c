#pragma once
// The seeded random source of one engine. Deterministic for a seed.
#include <cstdint>
#include <random>

namespace gr {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    // Whole number from min up to, not including, maxExclusive (min when the range is empty).
    int Range(int min, int maxExclusive);
    // Float from min to max, both included.
    float Range(float min, float max);

private:
    std::mt19937_64 gen_;
};

}  // namespace gr
