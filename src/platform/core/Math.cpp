/*
 * Converts between Euler degrees, quaternions and look directions, and formats floats and vectors
 * as text.
 */
#include "platform/core/Math.h"

#include <cmath>
#include <cstdio>

namespace gr {

namespace {
constexpr float kDeg = 3.14159265358979f / 180.0f;

float Wrap360(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360, which must become 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

quat EulerToQuat(const vec3& d) {
    quat qx = glm::angleAxis(d.x * kDeg, vec3(1, 0, 0));
    quat qy = glm::angleAxis(d.y * kDeg, vec3(0, 1, 0));
    quat qz = glm::angleAxis(d.z * kDeg, vec3(0, 0, 1));
    // The rightmost factor turns first: z, then x, then y.
    return qy * qx * qz;
}

vec3 QuatToEuler(const quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; R = Ry Rx Rz gives R(1,2) = -sin x.
    float sx = -m[2][1];
    // Rounding can push sx just past 1, where asin gives NaN.
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = 90 or -90, y and z turn about the same axis, so z is set to 0 and y takes both:
        // (90, 30, 10) comes back as (90, 20, 0).
        z = 0;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return vec3(Wrap360(x / kDeg), Wrap360(y / kDeg), Wrap360(z / kDeg));
}

quat LookRotation(const vec3& forward, const vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return quat(1, 0, 0, 0);
    vec3 f = forward / len;
    vec3 r = glm::cross(up, f);
    // When up is zero or parallel to f the cross product vanishes, so another axis not close to f
    // stands in.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0), f);
    r = glm::normalize(r);
    vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

std::string FormatFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

std::string FormatVector(const vec3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buf;
}

}  // namespace gr
