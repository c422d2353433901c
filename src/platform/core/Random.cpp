/*
 * Both overloads advance one generator, so call order affects later results; an empty range
 * returns min without drawing.
 */
#include "platform/core/Random.h"

namespace gr {

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    std::uniform_int_distribution<int> d(min, maxExclusive - 1);
    return d(gen_);
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // Map 24 random bits onto [0, 1] inclusive.
    uint64_t bits = gen_() >> 40;
    // The divisor, 16777215, is exact as a float, so t can reach 1.
    float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * t;
}

}  // namespace gr
