#pragma once
// A physics contact as told to a component: the other side of the pair.
#include "platform/core/Math.h"

namespace gr {

class SceneObject;
class Collider;
class Rigidbody;

struct Contact {
    SceneObject* other = nullptr;       // object of the other collider
    Collider* otherCollider = nullptr;  // the collider touched
    Rigidbody* otherBody = nullptr;     // its body, when it has one
    Collider* thisCollider = nullptr;   // our side of the pair
    vec3 point{0};                      // a contact point (world)
    vec3 normal{0};                     // pointing from the other side to ours
};

}  // namespace gr
