#pragma once
// Level numbers: sums, differences and products of levels are worked out in
// 64 bits, then brought back into the range a level may have.

namespace gr {

inline constexpr int kMinLevel = 1;         // the lowest level a runner can have
inline constexpr int kMaxLevel = 10000000;  // the highest level a runner can have

// `v` clamped to kMinLevel..kMaxLevel, as a level number.
inline int ClampLevel(long long v) {
    if (v < kMinLevel) return kMinLevel;
    if (v > kMaxLevel) return kMaxLevel;
    return static_cast<int>(v);
}

}  // namespace gr
