#pragma once
// A rigid body: the colliders on its own object move with it under gravity,
// forces and contacts (dynamic), or follow its transform and push others
// aside (kinematic). Settings written between physics steps take effect at
// the next step.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btRigidBody;
class btCompoundShape;

namespace gr {

template <class T>
class TypeBuilder;
class Collider;
class PhysicsWorld;

// How AddForce acts: Force and Acceleration last the next physics step only
// (Force is divided by the mass, Acceleration is not); Impulse and
// VelocityChange change the velocity at once at the next step (Impulse is
// divided by the mass, VelocityChange is not).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Rendered pose smoothing between physics steps (kept; headless runs draw nothing).
enum class RigidbodyInterpolation { None, Interpolate };

// Axes held still, in world axes. Flags combine with |.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezeNone = 0,  // the same as None
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) & 126u);
}
// True when every flag of `flag` is set in `set`.
constexpr bool HasFlags(RigidbodyConstraints set, RigidbodyConstraints flag) { return (set & flag) == flag; }

class Rigidbody final : public Component {
    GR_COMPONENT(Rigidbody, 0)
public:
    float mass = 1;                   // kilograms (at least 1e-7)
    bool useGravity = true;           // pulled by the world's gravity
    bool isKinematic = false;         // follows its transform; forces do nothing
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    static void Describe(TypeBuilder<Rigidbody>& t);

    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    // Linear velocity in metres per second (world axes).
    vec3 velocity() const;
    // Sets the linear velocity; frozen axes stay at 0. Ignored for kinematic bodies.
    void SetVelocity(const vec3& v);
    // Angular velocity in radians per second (world axes).
    vec3 angularVelocity() const;
    // Sets the angular velocity; frozen axes stay at 0. Ignored for kinematic bodies.
    void SetAngularVelocity(const vec3& w);
    // Adds a force (newtons, world axes) acting in the next physics step, in the given mode.
    void AddForce(const vec3& force, ForceMode mode = ForceMode::Force);
    // Adds the push of an explosion: from `explosionPosition` towards the body, of
    // strength explosionForce x (1 - distance / explosionRadius), nothing beyond the
    // radius (a radius of 0 pushes at full strength everywhere). The centre is seen
    // `upwardsModifier` lower when aiming, which lifts the body.
    void AddExplosionForce(float explosionForce, const vec3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);
    // True while the body rests and the world skips it.
    bool IsSleeping() const;
    // True while the body takes part in the physics world.
    bool inWorld() const { return bullet_.body != nullptr; }

    // Joins the physics world, taking the colliders on its object.
    void OnEnable() override;
    // Leaves the physics world; its colliders stay, static.
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    // The Bullet side of the body; a clone starts without one.
    struct BulletState {
        BulletState() = default;
        BulletState(const BulletState&) {}
        BulletState& operator=(const BulletState&) = delete;
        PhysicsWorld* world = nullptr;
        size_t slot = 0;                     // index in the world's list of bodies
        btRigidBody* body = nullptr;          // a kinematic body's pose is set on it directly
        btCompoundShape* compound = nullptr;  // the solid colliders; null when there are none
        std::vector<Collider*> solids;        // compound children in order
        std::vector<Collider*> triggers;      // trigger colliders that ride on the body
        bool added = false;                   // in the Bullet world
        bool resting = false;                 // kinematic and asleep: not moved since the step before last
        bool stillLastStep = false;           // kinematic and not moved in the last step
        long nearDynamicStep = -1;            // the last step it shared a pair with a dynamic body
        // Settings as last applied.
        bool kinematic = false;
        bool gravity = true;
        float mass = 1;
        RigidbodyConstraints constraints = RigidbodyConstraints::None;
        // Pushes waiting for the next step.
        bool pushed = false;                  // in the world's list of pushed bodies
        vec3 force{0};
        vec3 velocityChange{0};
        // Velocities kept while outside the world.
        vec3 velocity{0};
        vec3 angular{0};
    };
    BulletState bullet_;
};

}  // namespace gr
