#pragma once
// A camera with a vertical field of view, looking along its object's forward (+z), with +x to
// the right and +y up on screen. Screen points are pixels with the origin at
// the bottom-left, of the engine's screen size.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace gr {

template <class T>
class TypeBuilder;
class Scene;

class Camera : public Component {
    GR_COMPONENT(Camera, 0)
public:
    float fieldOfView = 60;   // vertical, degrees
    float nearClip = 0.3f;    // world units
    float farClip = 1000;     // world units
    Color backgroundColor{0.35f, 0.55f, 0.85f, 1};  // cleared to before drawing

    static void Describe(TypeBuilder<Camera>& t);

    // Projects a world point: x and y in pixels (origin bottom-left), z the
    // depth along the camera's forward in world units (negative behind it).
    vec3 WorldToScreenPoint(vec3 world) const;
    // World to camera space (+x right, +y up, +z forward).
    glm::mat4 ViewMatrix() const;
    // Camera space to OpenGL clip space for the engine's screen size (depth
    // nearClip..farClip to -1..1).
    glm::mat4 ProjectionMatrix() const;

    // The first active, enabled Camera on an active object tagged "MainCamera"
    // in hierarchy order, nullptr when none. Walks the scene: look it up once.
    static Camera* Main(Scene& scene);
};

}  // namespace gr
