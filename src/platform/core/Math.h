#pragma once
// Vector maths shared by the engine: GLM types, the engine's Euler-angle
// convention and colours.
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace gr {

using glm::quat;
using glm::vec2;
using glm::vec3;

// Euler angles in degrees: z about the forward axis first, then x, then y.
// Returns the rotation q = Ry * Rx * Rz.
quat EulerToQuat(const vec3& degrees);
// The inverse of EulerToQuat; each angle in [0, 360).
vec3 QuatToEuler(const quat& q);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
quat LookRotation(const vec3& forward, const vec3& up = vec3(0, 1, 0));

// Equal bit for bit: a value that is not a number equals itself (so it is
// no change when written again), and -0 is not 0.
template <class T>
    requires std::is_trivially_copyable_v<T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
// Two lists of points equal bit for bit, point for point.
inline bool SameBits(const std::vector<vec3>& a, const std::vector<vec3>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(vec3)) == 0);
}

// RGBA colour with float channels in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// Numbers as text the way the game prints them: floats in general format with
// up to seven significant digits ("1.5", "2", "0.25"), vectors as "(x, y, z)"
// with two decimals.
std::string FormatFloat(float v);
std::string FormatVector(const vec3& v);

}  // namespace gr
