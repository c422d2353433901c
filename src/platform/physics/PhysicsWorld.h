#pragma once
// The Bullet world of one engine. Rigid bodies, colliders and joints add
// themselves while they are on and leave when switched off or destroyed; the
// world keeps its own lists, so a step costs what is in it, never a scan of
// the scene. What a step does grows with what moves: colliders hear of their
// transform's changes (Transform watches) and only those are looked at again;
// static colliders stay out of Bullet's own object list, which Bullet walks at
// every step, and sleep in its broadphase; a kinematic body that has not moved
// since the step before last sleeps too (for its pairs it still counts as
// awake). A collider's fields tell the world when code writes them, and
// only the written colliders are compared with what the world applied (a
// write of the same value rebuilds nothing).
// One step, at frame step 3:
//   1. settings and shapes changed by code are applied; moved transforms go in
//      (bodies and static colliders whose transform changed);
//   2. pushes waiting from AddForce act; Bullet steps;
//   3. awake dynamic bodies write their world pose to their transforms;
//   4. pairs that touch now and did not at the last step get their callbacks:
//      OnTrigger when either side is a trigger, else OnCollision, on every
//      enabled component of both sides' objects.
// Pairs: dynamic against anything, kinematic against kinematic, static and
// triggers; static against static never.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/StepSystem.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btSphereShape;
class btTransform;

namespace gr {

class Collider;
class Component;
class Engine;
class Joint;
class Log;
class Rigidbody;
class Transform;

class PhysicsWorld : public StepSystem {
public:
    // The engine's physics world, made and installed on first use.
    static PhysicsWorld& Of(Engine& engine);

    // Warnings about odd shapes and values go to `log`.
    explicit PhysicsWorld(Log& log);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One physics step of `dt` seconds (see above).
    void Step(float dt) override;
    // The enabled colliders, triggers included, whose shape meets the sphere and
    // whose object's layer is in `layerMask` (bit n for layer n), each once, in
    // Bullet's order. Shapes are where the last step left them (new ones where
    // they were made).
    std::vector<Collider*> OverlapSphere(const vec3& centre, float radius, uint32_t layerMask);

    // Gravity in metres per second squared; (0, -9.81, 0) to begin with.
    vec3 gravity() const { return gravity_; }
    void SetGravity(const vec3& g);
    // What the world holds.
    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }
    size_t jointCount() const { return joints_.size(); }
    long stepCount() const { return steps_; }

    // Plumbing for the physics components (their OnEnable, OnDisable and destructor).
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Forget(Rigidbody& body);
    void Add(Collider& collider);
    void Remove(Collider& collider);
    // The collider's transform (or a parent) moved: looked at in the next step.
    void Moved(Collider& collider);
    // Code wrote one of the collider's fields: looked at in the next step.
    void Written(Collider& collider);
    void Add(Joint& joint);
    void Remove(Joint& joint);
    // Pushes applied at the next step (Rigidbody::AddForce).
    void Push(Rigidbody& body, const vec3& force, const vec3& velocityChange);

private:
    enum class Kind { Static, Kinematic, Dynamic };
    // Takes a body out of Bullet and frees it; returns the colliders it carried.
    std::vector<Collider*> TearDown(Rigidbody& body);
    struct Touch {
        uint64_t key;  // the two colliders' ids, lower first
        Collider* a;   // the collider of the lower id
        Collider* b;
        vec3 point;
        vec3 normal;  // from b towards a
    };
    struct Begin {
        Ref<Collider> a, b;
        vec3 point{0};
        vec3 normal{0};
        bool trigger = false;
    };

    struct PairFilter;
    struct Dispatcher;
    struct SphereQuery;
    // The body an object in the Bullet world belongs to (nullptr for static colliders).
    static Rigidbody* OwnerOf(const btCollisionObject* o);
    // The collider behind an object in the Bullet world; `index` picks a compound child.
    static Collider* ColliderOf(const btCollisionObject* o, int index);
    // Keeps a copy of the fields that shape the collider, as code wrote them.
    static void Remember(Collider& c);
    // True when the collider's trigger, centre or shape fields differ from what Remember kept.
    static bool Rewritten(const Collider& c);
    // Where a body is now (the pose pushed last, for a kinematic body).
    btTransform BodyFrame(const Rigidbody& rb) const;
    // Deletes a body's Bullet objects (its rigid body and compound shape).
    static void DeleteBody(Rigidbody& rb);
    // Takes `item` out of a component list, moving the last one into its slot.
    template <class T>
    static void SwapRemove(std::vector<T*>& list, T* item, size_t slot);

    // A static collider's object goes in Bullet's broadphase only / comes out.
    void PlaceStatic(btCollisionObject* o);
    void LiftStatic(btCollisionObject* o);
    void Attach(Collider& c, bool rebuildBody);
    void Detach(Collider& c, bool rebuildBody);
    void Rebuild(Collider& c);
    void RebuildBody(Rigidbody& rb);
    void ReAddTriggers(Rigidbody& rb);
    void DropJoints(const btRigidBody* body);
    // A formed joint goes into the Bullet world (into the solver only when a dynamic body hangs on it) / comes out.
    void Hold(Joint& j);
    void LetGo(Joint& j);
    void ApplyMass(Rigidbody& rb);
    void ApplyGravity(Rigidbody& rb);
    void ApplyConstraints(Rigidbody& rb);
    Rigidbody* BodyOn(const Collider& c) const;
    static Kind KindOf(const Rigidbody* rb);
    void SyncSettings();
    // A kinematic body falls asleep (`resting`) or wakes, with the triggers riding on it.
    void Rest(Rigidbody& rb, bool resting);
    // Kinematic bodies that share a pair with a dynamic body this step (they stay awake).
    void MarkNearDynamic();
    void PushPoses();
    void ApplyPushes();
    void FormJoints();
    void PullPoses();
    void FindBegins();
    void Deliver();
    void Notify(const Ref<Collider>& self, const Ref<Collider>& other, const Begin& e, const vec3& normal);

    Log& log_;
    vec3 gravity_{0, -9.81f, 0};
    long steps_ = 0;
    uint32_t nextId_ = 1;

    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btSphereShape> placeholder_;  // shape of a body without solid colliders (touches nothing)
    std::unique_ptr<btSphereShape> probeShape_;   // OverlapSphere's sphere
    std::unique_ptr<btCollisionObject> probe_;

    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> moved_;    // colliders whose transform changed since the last step (null: left)
    std::vector<Collider*> written_;  // colliders whose fields were written since the last step (null: left)
    std::vector<Joint*> joints_;
    std::vector<Rigidbody*> pushed_;  // bodies with pushes waiting for the next step
    size_t looseJoints_ = 0;          // joints waiting for their bodies

    // Per-step scratch, kept to avoid allocating each step.
    std::vector<Collider*> changed_;
    std::vector<Transform*> seen_;
    std::vector<std::pair<int, Rigidbody*>> writeOrder_;
    std::vector<Touch> touching_;
    std::vector<uint64_t> lastTouching_;
    std::vector<uint64_t> nowTouching_;
    std::vector<Begin> begins_;
    std::vector<Ref<Component>> receivers_;
};

}  // namespace gr
