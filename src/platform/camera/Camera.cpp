/*
 * Turns the camera's transform and lens values into view and projection matrices, projects world
 * points to pixels and finds the main camera. The projection matrix and WorldToScreenPoint share
 * the same screen size and field of view helpers, so drawn and projected positions agree.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace gr {

namespace {
vec2 ScreenOf(const Component& c) { return c.hasEngine() ? c.engine().screenSize() : EngineConfig{}.screenSize; }

// A usable vertical field of view in degrees (odd content values are kept in range).
float SaneFov(float fov) { return std::isfinite(fov) ? std::clamp(fov, 1.0f, 179.0f) : 60.0f; }

// Searches depth first, parents before children. An inactive or destroyed object ends the search
// of its whole subtree.
Camera* FindMain(SceneObject& o) {
    if (!o.activeSelf() || o.destroyed()) return nullptr;
    if (o.CompareTag("MainCamera"))
        for (auto& c : o.components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled() && !cam->destroyedFlag()) return cam;
    for (Transform* child : o.transform().children())
        if (Camera* cam = FindMain(child->object())) return cam;
    return nullptr;
}
}  // namespace

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("backgroundColor", &Camera::backgroundColor);
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // The inverse of the camera's placement: move the camera to the origin, then undo its
    // rotation. The conjugate is the inverse only for a unit quaternion. Scale plays no part.
    return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(glm::mat4(1), -t.position());
}

glm::mat4 Camera::ProjectionMatrix() const {
    vec2 s = ScreenOf(*this);
    float widthOverHeight = s.y > 0 ? s.x / s.y : 1;
    // Keeps n above 0 and f above n, so the divisions by f - n below stay defined.
    float n = nearClip > 1e-4f ? nearClip : 1e-4f;
    float f = farClip > n ? farClip : n + 1;
    float tanHalf = std::tan(glm::radians(SaneFov(fieldOfView)) * 0.5f);
    // Forward is +z: depth n..f maps to -1..1, w is the depth.
    glm::mat4 m(0);
    m[0][0] = 1 / (widthOverHeight * tanHalf);
    m[1][1] = 1 / tanHalf;
    // With n = 1 and f = 3 this is 2 and m[3][2] is -3: depth 1 gives (2 - 3) / 1 = -1, depth 3
    // gives (6 - 3) / 3 = 1.
    m[2][2] = (f + n) / (f - n);
    m[2][3] = 1;
    m[3][2] = -2 * f * n / (f - n);
    return m;
}

vec3 Camera::WorldToScreenPoint(vec3 world) const {
    vec3 c = vec3(ViewMatrix() * glm::vec4(world, 1));
    vec2 s = ScreenOf(*this);
    // Pixels per world unit at depth 1: a height of 1080 and 90 degrees give 540, so a point 1 to
    // the right at depth 2 lands 270 pixels right of centre.
    float focal = (s.y * 0.5f) / std::tan(glm::radians(SaneFov(fieldOfView)) * 0.5f);
    float depth = c.z;
    // Avoids a division by zero in the camera's plane and keeps the sign. The returned z is the
    // real depth.
    float d = std::abs(depth) < 1e-6f ? (depth < 0 ? -1e-6f : 1e-6f) : depth;
    return vec3(s.x * 0.5f + c.x * focal / d, s.y * 0.5f + c.y * focal / d, depth);
}

Camera* Camera::Main(Scene& scene) {
    for (SceneObject* root : scene.roots())
        if (Camera* cam = FindMain(*root)) return cam;
    return nullptr;
}

}  // namespace gr
