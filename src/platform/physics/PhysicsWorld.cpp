#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace gr {

namespace {

// What the user pointer of a Bullet object points at.
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;
// Broadphase groups: static objects never pair with each other.
constexpr int kDynamicGroup = 1;
constexpr int kKinematicGroup = 2;
constexpr int kStaticGroup = 4;
constexpr int kAllGroups = kDynamicGroup | kKinematicGroup | kStaticGroup;
// A pair touches while some contact point is at most this far apart (metres).
constexpr float kTouchDistance = 0.01f;
// The lightest a dynamic body may be (kilograms).
constexpr float kMinMass = 1e-7f;

btVector3 ToBt(const vec3& v) { return btVector3(v.x, v.y, v.z); }
vec3 ToGlm(const btVector3& v) { return vec3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
quat ToGlm(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }

btTransform FrameOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }
btTransform Offset(const vec3& centre, const vec3& scale) {
    return btTransform(btQuaternion::getIdentity(), ToBt(centre * scale));
}

bool Finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

vec3 NonZero(const vec3& s) { return vec3(s.x != 0 ? s.x : 1, s.y != 0 ? s.y : 1, s.z != 0 ? s.z : 1); }

int GroupOf(bool isStatic, bool kinematic) {
    return isStatic ? kStaticGroup : (kinematic ? kKinematicGroup : kDynamicGroup);
}
int MaskOf(bool isStatic) { return isStatic ? (kDynamicGroup | kKinematicGroup) : kAllGroups; }

// A collider goes on one of the world's lists of colliders to look at (moved,
// written) once until the list is gone through; `slot` is its place there, -1
// when it is not on it.
void Enlist(std::vector<Collider*>& list, int& slot, Collider& c) {
    if (slot >= 0) return;
    slot = static_cast<int>(list.size());
    list.push_back(&c);
}
// Takes it off again (its place stays, empty).
void Delist(std::vector<Collider*>& list, int& slot) {
    if (slot >= 0) list[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
}

}  // namespace

template <class T>
void PhysicsWorld::SwapRemove(std::vector<T*>& list, T* item, size_t slot) {
    if (slot >= list.size() || list[slot] != item) return;
    list[slot] = list.back();
    list[slot]->bullet_.slot = slot;
    list.pop_back();
}

// Our pair filter: Bullet's own would drop kinematic-static and
// kinematic-kinematic pairs, whose contacts the game needs. Colliders that
// ride on the same body never pair either.
struct PhysicsWorld::PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        Rigidbody* r0 = OwnerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        Rigidbody* r1 = OwnerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return !r0 || r0 != r1;
    }
};

// Our dispatcher: a resting kinematic body sleeps only so that Bullet leaves
// it alone at each step; for its pairs it counts as awake, as it did while it
// moved, so that its contacts with sleeping and static objects are found as
// before.
struct PhysicsWorld::Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!Awake(a) && !Awake(b)) return false;
        return a->checkCollideWith(b) && b->checkCollideWith(a);
    }
    static bool Awake(const btCollisionObject* o) { return o->isActive() || o->isKinematicObject(); }
};

// Collects the colliders that the probe sphere meets.
struct PhysicsWorld::SphereQuery : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    uint32_t layerMask = 0;
    std::vector<Collider*>* out = nullptr;

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > kTouchDistance * 0.1f) return 0;
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* o = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = ColliderOf(o, probeFirst ? index1 : index0);
        if (!c) return 0;
        int layer = c->object().layer();
        if (!((layerMask >> layer) & 1u)) return 0;
        if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
        return 0;
    }
};

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (!engine.physicsSystem()) engine.SetPhysicsSystem(std::make_unique<PhysicsWorld>(engine.log()));
    // The physics world is the only system installed there.
    return static_cast<PhysicsWorld&>(*engine.physicsSystem());
}

PhysicsWorld::PhysicsWorld(Log& log) : log_(log) {
    filter_ = std::make_unique<PairFilter>();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(config_.get());
    {
        auto dbvt = std::make_unique<btDbvtBroadphase>();
        dbvt->m_deferedcollide = true;
        broadphase_ = std::move(dbvt);
    }
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(ToBt(gravity_));
    // Only awake objects get their bounds recomputed each step (static ones sleep).
    world_->setForceUpdateAllAabbs(false);
    placeholder_ = std::make_unique<btSphereShape>(0.05f);
    probeShape_ = std::make_unique<btSphereShape>(1.f);
    probe_ = std::make_unique<btCollisionObject>();
    probe_->setCollisionShape(probeShape_.get());
    moved_.reserve(256);
    written_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    // Joints first (they hold bodies), then bodies out of the world, then
    // colliders, then the bodies themselves.
    for (Joint* j : joints_) {
        auto& s = j->bullet_;
        if (s.constraint) {
            LetGo(*j);
            delete s.constraint;
            s.constraint = nullptr;
        }
        s.world = nullptr;
    }
    for (Rigidbody* rb : bodies_) {
        auto& s = rb->bullet_;
        if (s.added) world_->removeRigidBody(s.body);
        s.added = false;
    }
    for (Collider* c : colliders_) {
        Detach(*c, false);
        auto& s = c->bullet_;
        if (Transform* t = s.follow.watched()) t->RemoveWatch(s.follow);
        s.movedSlot = -1;
        s.writtenSlot = -1;
        s.world = nullptr;
    }
    moved_.clear();
    written_.clear();
    for (Rigidbody* rb : bodies_) {
        auto& s = rb->bullet_;
        DeleteBody(*rb);
        s.solids.clear();
        s.triggers.clear();
        s.world = nullptr;
    }
}

// ---------------------------------------------------------------- lookups

Rigidbody* PhysicsWorld::OwnerOf(const btCollisionObject* o) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kBodyTag) return static_cast<Rigidbody*>(o->getUserPointer());
    if (o->getUserIndex() == kColliderTag) return static_cast<Collider*>(o->getUserPointer())->bullet_.body;
    return nullptr;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int index) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderTag) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyTag) return nullptr;
    auto& solids = static_cast<Rigidbody*>(o->getUserPointer())->bullet_.solids;
    if (solids.empty()) return nullptr;
    if (index >= 0 && static_cast<size_t>(index) < solids.size()) return solids[static_cast<size_t>(index)];
    return solids.front();
}

Rigidbody* PhysicsWorld::BodyOn(const Collider& c) const {
    Rigidbody* rb = c.object().GetComponent<Rigidbody>();
    return rb && rb->bullet_.world == this && rb->bullet_.body ? rb : nullptr;
}

PhysicsWorld::Kind PhysicsWorld::KindOf(const Rigidbody* rb) {
    if (!rb) return Kind::Static;
    return rb->bullet_.kinematic ? Kind::Kinematic : Kind::Dynamic;
}

btTransform PhysicsWorld::BodyFrame(const Rigidbody& rb) const { return rb.bullet_.body->getWorldTransform(); }

// ---------------------------------------------------------------- colliders

void PhysicsWorld::DeleteBody(Rigidbody& rb) {
    auto& s = rb.bullet_;
    delete s.body;
    delete s.compound;
    s.body = nullptr;
    s.compound = nullptr;
}

void PhysicsWorld::Add(Collider& c) {
    auto& s = c.bullet_;
    if (s.world) return;
    s.world = this;
    s.id = nextId_++;
    s.slot = colliders_.size();
    colliders_.push_back(&c);
    s.follow.self = &c;
    s.movedSlot = -1;
    s.writtenSlot = -1;
    Transform& t = c.transform();
    t.AddWatch(s.follow);
    // Moved before it joined and not yet seen: placed again at the next step, like any move.
    if (t.hasChanged) Moved(c);
    Attach(c, true);
}

void PhysicsWorld::Remove(Collider& c) {
    auto& s = c.bullet_;
    if (s.world != this) return;
    Detach(c, true);
    SwapRemove(colliders_, &c, s.slot);
    Delist(moved_, s.movedSlot);
    Delist(written_, s.writtenSlot);
    if (Transform* t = s.follow.watched()) t->RemoveWatch(s.follow);
    s.world = nullptr;
    s.id = 0;
}

void PhysicsWorld::Moved(Collider& c) {
    if (c.bullet_.world == this) Enlist(moved_, c.bullet_.movedSlot, c);
}

void PhysicsWorld::Written(Collider& c) {
    if (c.bullet_.world == this) Enlist(written_, c.bullet_.writtenSlot, c);
}

void PhysicsWorld::Remember(Collider& c) {
    auto& s = c.bullet_;
    s.trigger = c.isTrigger;
    s.writtenCentre = c.center;
    s.shapeValues = c.ShapeValues();
    if (const std::vector<vec3>* points = c.ShapePoints())
        s.points = *points;
    else
        s.points.clear();
}

bool PhysicsWorld::Rewritten(const Collider& c) {
    const auto& s = c.bullet_;
    const std::vector<vec3>* points = c.ShapePoints();
    return c.isTrigger != s.trigger || !SameBits(c.center.get(), s.writtenCentre) || c.ShapeValues() != s.shapeValues ||
           (points && !SameBits(*points, s.points));
}

void PhysicsWorld::PlaceStatic(btCollisionObject* o) {
    // What btCollisionWorld::addCollisionObject does, less joining the object
    // list: Bullet walks that list at every step (bounds of awake objects,
    // islands, kinematic state) and would only skip a static object there.
    // Pairs, contacts and queries all start from the broadphase entry.
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    o->setBroadphaseHandle(broadphase_->createProxy(lo, hi, o->getCollisionShape()->getShapeType(), o,
                                                    GroupOf(true, false), MaskOf(true), dispatcher_.get()));
}

void PhysicsWorld::LiftStatic(btCollisionObject* o) {
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy) return;
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
    broadphase_->destroyProxy(proxy, dispatcher_.get());
    o->setBroadphaseHandle(nullptr);
}

void PhysicsWorld::Attach(Collider& c, bool rebuildBody) {
    auto& s = c.bullet_;
    Transform& t = c.transform();
    s.scale = t.lossyScale();
    Remember(c);
    s.centre = c.center;
    if (!Finite(s.centre)) {
        log_.Warning(c.Where() + ": center is not a number; using (0, 0, 0)");
        s.centre = vec3(0);
    }
    if (!Finite(s.scale)) s.scale = vec3(1);
    s.shape = c.BuildShape(s.scale, log_);
    Rigidbody* rb = BodyOn(c);
    s.body = rb;
    if (rb && !c.isTrigger) {
        rb->bullet_.solids.push_back(&c);
        if (rebuildBody) RebuildBody(*rb);
        return;
    }
    auto* o = new btCollisionObject();
    o->setCollisionShape(s.shape);
    o->setUserPointer(&c);
    o->setUserIndex(kColliderTag);
    int flags = rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setWorldTransform((rb ? BodyFrame(*rb) : FrameOf(t)) * Offset(s.centre, s.scale));
    if (rb) {
        o->forceActivationState(DISABLE_DEACTIVATION);
        // A new rider is looked at from its first step on: its body wakes.
        if (rb->bullet_.resting) Rest(*rb, false);
        rb->bullet_.stillLastStep = false;
        rb->bullet_.triggers.push_back(&c);
        world_->addCollisionObject(o, GroupOf(false, rb->bullet_.kinematic), MaskOf(false));
    } else {
        PlaceStatic(o);
        // A static collider sleeps: Bullet then leaves its bounds alone every
        // step (we refresh them when its transform moves it), and a pair of it
        // with another sleeping object is not looked at.
        o->forceActivationState(ISLAND_SLEEPING);
    }
    s.object = o;
}

void PhysicsWorld::Detach(Collider& c, bool rebuildBody) {
    auto& s = c.bullet_;
    if (s.object) {
        if (s.body)
            world_->removeCollisionObject(s.object);
        else
            LiftStatic(s.object);
        delete s.object;
        s.object = nullptr;
        if (s.body) {
            auto& list = s.body->bullet_.triggers;
            list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        }
    } else if (s.body) {
        auto& list = s.body->bullet_.solids;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        // The body lets go of the shape before it is freed.
        if (rebuildBody) RebuildBody(*s.body);
    }
    s.body = nullptr;
    s.child = -1;
    delete s.shape;
    s.shape = nullptr;
    Written(c);  // placed again at the next step unless placed before
}

void PhysicsWorld::Rebuild(Collider& c) {
    Detach(c, true);
    Attach(c, true);
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::Add(Rigidbody& rb) {
    auto& s = rb.bullet_;
    if (s.world) return;
    s.world = this;
    s.slot = bodies_.size();
    bodies_.push_back(&rb);
    // No motion state: Bullet reads and writes the pose on the body itself.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, placeholder_.get(), btVector3(0.1f, 0.1f, 0.1f));
    info.m_startWorldTransform = FrameOf(rb.transform());
    info.m_angularDamping = 0.05f;
    s.body = new btRigidBody(info);
    s.body->setUserPointer(&rb);
    s.body->setUserIndex(kBodyTag);
    s.kinematic = rb.isKinematic;
    // Colliders already on the object (static so far) now ride on the body.
    for (auto& comp : rb.object().components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || c->bullet_.world != this || !c->bullet_.shape || c->bullet_.body) continue;
        Detach(*c, false);
        Attach(*c, false);
    }
    RebuildBody(rb);
    if (s.force != vec3(0) || s.velocityChange != vec3(0)) {
        s.pushed = true;
        pushed_.push_back(&rb);
    }
    if (!s.kinematic) {
        s.body->setLinearVelocity(ToBt(s.velocity) * s.body->getLinearFactor());
        s.body->setAngularVelocity(ToBt(s.angular) * s.body->getAngularFactor());
    }
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    auto& s = rb.bullet_;
    if (s.world != this) return;
    s.velocity = ToGlm(s.body->getLinearVelocity());
    s.angular = ToGlm(s.body->getAngularVelocity());
    // Its colliders stay, now static.
    for (Collider* c : TearDown(rb)) Attach(*c, true);
}

void PhysicsWorld::Forget(Rigidbody& rb) {
    // From a destructor: the object may be half gone, so nothing is read from
    // transforms now. The riders are placed again (static) at the next step.
    if (rb.bullet_.world != this) return;
    TearDown(rb);
}

std::vector<Collider*> PhysicsWorld::TearDown(Rigidbody& rb) {
    auto& s = rb.bullet_;
    DropJoints(s.body);
    if (s.added) world_->removeRigidBody(s.body);
    s.added = false;
    std::vector<Collider*> riders = s.solids;
    riders.insert(riders.end(), s.triggers.begin(), s.triggers.end());
    for (Collider* c : riders) Detach(*c, false);
    DeleteBody(rb);
    SwapRemove(bodies_, &rb, s.slot);
    // Pushes not yet applied wait for the body's return.
    if (s.pushed) {
        pushed_.erase(std::find(pushed_.begin(), pushed_.end(), &rb));
        s.pushed = false;
    }
    s.world = nullptr;
    return riders;
}

void PhysicsWorld::RebuildBody(Rigidbody& rb) {
    auto& s = rb.bullet_;
    btRigidBody* b = s.body;
    if (s.added) {
        DropJoints(b);
        world_->removeRigidBody(b);
        s.added = false;
    }
    btCompoundShape* old = s.compound;
    s.compound = nullptr;
    if (!s.solids.empty()) {
        auto* compound = new btCompoundShape(false, static_cast<int>(s.solids.size()));
        for (size_t i = 0; i < s.solids.size(); ++i) {
            auto& cs = s.solids[i]->bullet_;
            cs.child = static_cast<int>(i);
            compound->addChildShape(Offset(cs.centre, cs.scale), cs.shape);
        }
        s.compound = compound;
        b->setCollisionShape(compound);
    } else {
        b->setCollisionShape(placeholder_.get());
    }
    delete old;
    bool wasKinematic = s.kinematic;
    s.kinematic = rb.isKinematic;
    if (wasKinematic != s.kinematic) {
        // Start the new kind from where the body is, at rest.
        b->setInterpolationWorldTransform(b->getWorldTransform());
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    }
    ApplyMass(rb);
    // A body without solid colliders still falls and takes forces, but touches nothing.
    world_->addRigidBody(b, GroupOf(false, s.kinematic), s.solids.empty() ? 0 : MaskOf(false));
    s.added = true;
    if (s.resting) Rest(rb, false);
    s.stillLastStep = false;
    if (s.kinematic) {
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b->forceActivationState(ACTIVE_TAG);
        b->activate(true);
    }
    ApplyGravity(rb);
    ApplyConstraints(rb);
    if (wasKinematic != s.kinematic) ReAddTriggers(rb);
}

void PhysicsWorld::ReAddTriggers(Rigidbody& rb) {
    auto& s = rb.bullet_;
    for (Collider* c : s.triggers) {
        btCollisionObject* o = c->bullet_.object;
        world_->removeCollisionObject(o);
        world_->addCollisionObject(o, GroupOf(false, s.kinematic), MaskOf(false));
    }
}

void PhysicsWorld::ApplyMass(Rigidbody& rb) {
    auto& s = rb.bullet_;
    btRigidBody* b = s.body;
    int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (s.kinematic) {
        b->setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        float m = rb.mass;
        if (!(m >= kMinMass)) {
            // Said once, when the value is new (never from a destructor's rebuild).
            if (!SameBits(m, s.mass))
                log_.Warning(rb.object().path() + ": Rigidbody mass " + std::to_string(m) +
                             " is below 1e-07; using 1e-07");
            m = kMinMass;
        }
        btVector3 inertia(0.1f * m, 0.1f * m, 0.1f * m);  // a ball of radius 0.5 when there is no shape
        if (s.compound) s.compound->calculateLocalInertia(m, inertia);
        b->setMassProps(m, inertia);
    }
    s.mass = rb.mass;
    b->setCollisionFlags(flags);
    b->updateInertiaTensor();
}

void PhysicsWorld::ApplyGravity(Rigidbody& rb) {
    auto& s = rb.bullet_;
    btRigidBody* b = s.body;
    s.gravity = rb.useGravity;
    if (rb.useGravity) {
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(ToBt(gravity_));
    } else {
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
    }
    if (!s.kinematic) b->activate(true);
}

void PhysicsWorld::ApplyConstraints(Rigidbody& rb) {
    auto& s = rb.bullet_;
    btRigidBody* b = s.body;
    RigidbodyConstraints c = rb.constraints;
    s.constraints = c;
    auto axis = [c](RigidbodyConstraints flag) { return HasFlags(c, flag) ? 0.f : 1.f; };
    btVector3 linear(axis(RigidbodyConstraints::FreezePositionX), axis(RigidbodyConstraints::FreezePositionY),
                     axis(RigidbodyConstraints::FreezePositionZ));
    btVector3 angular(axis(RigidbodyConstraints::FreezeRotationX), axis(RigidbodyConstraints::FreezeRotationY),
                      axis(RigidbodyConstraints::FreezeRotationZ));
    b->setLinearFactor(linear);
    b->setAngularFactor(angular);
    if (!s.kinematic) {
        b->setLinearVelocity(b->getLinearVelocity() * linear);
        b->setAngularVelocity(b->getAngularVelocity() * angular);
        b->activate(true);
    }
}

void PhysicsWorld::Push(Rigidbody& rb, const vec3& force, const vec3& velocityChange) {
    auto& s = rb.bullet_;
    if (s.world != this) return;
    s.force += force;
    s.velocityChange += velocityChange;
    if (!s.pushed) {
        s.pushed = true;
        pushed_.push_back(&rb);
    }
}

// ---------------------------------------------------------------- joints

void PhysicsWorld::Add(Joint& j) {
    auto& s = j.bullet_;
    if (s.world) return;
    s.world = this;
    s.slot = joints_.size();
    joints_.push_back(&j);
    ++looseJoints_;
}

void PhysicsWorld::Remove(Joint& j) {
    auto& s = j.bullet_;
    if (s.world != this) return;
    if (s.constraint) {
        LetGo(j);
        delete s.constraint;
        s.constraint = nullptr;
    } else {
        --looseJoints_;
    }
    SwapRemove(joints_, &j, s.slot);
    s.world = nullptr;
}

void PhysicsWorld::DropJoints(const btRigidBody* body) {
    for (Joint* j : joints_) {
        auto& s = j->bullet_;
        if (!s.constraint) continue;
        if (&s.constraint->getRigidBodyA() != body && &s.constraint->getRigidBodyB() != body) continue;
        LetGo(*j);
        delete s.constraint;
        s.constraint = nullptr;
        ++looseJoints_;
    }
}

void PhysicsWorld::FormJoints() {
    if (looseJoints_ == 0) return;
    for (Joint* j : joints_) {
        auto& s = j->bullet_;
        if (s.constraint) continue;
        Rigidbody* own = j->object().GetComponent<Rigidbody>();
        if (!own || own->bullet_.world != this || !own->bullet_.added) continue;
        Rigidbody* other = j->connectedBody.get();
        if (j->connectedBody.raw() && !other) continue;  // the connected body is gone
        if (other && (other == own || other->bullet_.world != this || !other->bullet_.added)) continue;
        vec3 scaleA = own->transform().lossyScale();
        btVector3 pivotA = ToBt(j->anchor * scaleA);
        btVector3 worldPivot = BodyFrame(*own) * pivotA;
        if (other) {
            vec3 scaleB = other->transform().lossyScale();
            if (j->autoConfigureConnectedAnchor && !s.configured)
                j->connectedAnchor = ToGlm(BodyFrame(*other).inverse() * worldPivot) / NonZero(scaleB);
            s.constraint = new btPoint2PointConstraint(*own->bullet_.body, *other->bullet_.body, pivotA,
                                                      ToBt(j->connectedAnchor * scaleB));
            other->bullet_.body->activate(true);
        } else {
            if (j->autoConfigureConnectedAnchor && !s.configured) j->connectedAnchor = ToGlm(worldPivot);
            auto* pin = new btPoint2PointConstraint(*own->bullet_.body, pivotA);
            pin->setPivotB(ToBt(j->connectedAnchor));
            s.constraint = pin;
        }
        s.configured = true;
        own->bullet_.body->activate(true);
        Hold(*j);
        --looseJoints_;
    }
}

void PhysicsWorld::Hold(Joint& j) {
    auto& s = j.bullet_;
    btTypedConstraint* c = s.constraint;
    const bool disableCollisions = !j.enableCollision;
    // Between two bodies that code moves (or one pinned to the world) the
    // joint pushes nothing: it stays out of the solver, keeping only its say
    // on whether the two collide. Either body changing kind forms it again.
    s.idle = c->getRigidBodyA().isStaticOrKinematicObject() && c->getRigidBodyB().isStaticOrKinematicObject();
    if (!s.idle) {
        world_->addConstraint(c, disableCollisions);
    } else if (disableCollisions) {
        // What Bullet's addConstraint does to the bodies besides solving.
        c->getRigidBodyA().addConstraintRef(c);
        c->getRigidBodyB().addConstraintRef(c);
    }
}

void PhysicsWorld::LetGo(Joint& j) {
    auto& s = j.bullet_;
    btTypedConstraint* c = s.constraint;
    if (!s.idle) {
        world_->removeConstraint(c);
    } else {
        c->getRigidBodyA().removeConstraintRef(c);
        c->getRigidBodyB().removeConstraintRef(c);
    }
    s.idle = false;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::SetGravity(const vec3& g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (Rigidbody* rb : bodies_) ApplyGravity(*rb);
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0)) return;
    ++steps_;
    SyncSettings();
    PushPoses();
    FormJoints();
    ApplyPushes();
    world_->stepSimulation(dt, 0);
    PullPoses();
    FindBegins();
    Deliver();
}

void PhysicsWorld::SyncSettings() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody& rb = *bodies_[i];
        auto& s = rb.bullet_;
        if (rb.isKinematic != s.kinematic) {
            RebuildBody(rb);
            // The new kind starts at rest where the transform is.
            btTransform f = FrameOf(rb.transform());
            s.body->setWorldTransform(f);
            s.body->setInterpolationWorldTransform(f);
            continue;
        }
        if (!SameBits(rb.mass, s.mass)) ApplyMass(rb);
        if (rb.useGravity != s.gravity) ApplyGravity(rb);
        if (rb.constraints != s.constraints) ApplyConstraints(rb);
    }
    changed_.clear();
    // Colliders whose fields code wrote, or whose body went, are looked at in
    // the order of the world's list of colliders.
    for (Collider* c : written_) {
        if (!c) continue;
        if (!c->bullet_.shape || Rewritten(*c)) changed_.push_back(c);
    }
    std::sort(changed_.begin(), changed_.end(),
              [](const Collider* a, const Collider* b) { return a->bullet_.slot < b->bullet_.slot; });
    // A new world scale rebuilds the shape; only moved transforms can have one.
    for (size_t i = 0; i < moved_.size(); ++i) {
        Collider* c = moved_[i];
        if (!c || !c->bullet_.shape) continue;
        const Transform& t = c->transform();
        if (t.hasChanged && t.lossyScale() != c->bullet_.scale && Finite(t.lossyScale()) &&
            !Rewritten(*c))
            changed_.push_back(c);
    }
    for (Collider* c : changed_) {
        if (c->bullet_.shape)
            Rebuild(*c);
        else
            Attach(*c, true);
    }
    changed_.clear();
    // Each is as applied now (rebuilding wrote some of them down again).
    for (Collider* c : written_)
        if (c) c->bullet_.writtenSlot = -1;
    written_.clear();
}

void PhysicsWorld::Rest(Rigidbody& rb, bool resting) {
    auto& s = rb.bullet_;
    s.resting = resting;
    const int state = resting ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
    s.body->forceActivationState(state);
    for (Collider* c : s.triggers) c->bullet_.object->forceActivationState(state);
}

void PhysicsWorld::MarkNearDynamic() {
    // Bullet wakes a dynamic body at every step while an awake kinematic body
    // shares a pair with it (a resting one would not): such a kinematic body
    // stays awake.
    for (int i = 0, n = dispatcher_->getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        const bool dynamicA = !a->isStaticOrKinematicObject(), dynamicB = !b->isStaticOrKinematicObject();
        if (dynamicA == dynamicB) continue;
        const btCollisionObject* k = dynamicA ? b : a;
        if (k->getUserIndex() == kBodyTag && k->isKinematicObject() && k->hasContactResponse())
            static_cast<Rigidbody*>(k->getUserPointer())->bullet_.nearDynamicStep = steps_;
    }
}

void PhysicsWorld::PushPoses() {
    seen_.clear();
    MarkNearDynamic();
    for (Rigidbody* rb : bodies_) {
        auto& s = rb->bullet_;
        Transform& t = rb->transform();
        if (s.kinematic && !t.hasChanged) {
            // Still since the step before last, so Bullet has its velocity at
            // rest: it sleeps, and Bullet neither looks at its velocity nor
            // recomputes its bounds at each step. Its pose stays as Bullet has it.
            const bool nearDynamic = s.nearDynamicStep == steps_;
            if (!s.resting && s.stillLastStep && !nearDynamic) Rest(*rb, true);
            if (s.resting && nearDynamic) Rest(*rb, false);
            s.stillLastStep = true;
            continue;
        }
        if (s.kinematic) {
            s.stillLastStep = false;
            if (s.resting) Rest(*rb, false);
            s.body->setWorldTransform(FrameOf(t));
        } else if (t.hasChanged) {
            // Moved by code: the body jumps there, keeping its velocity.
            btTransform f = FrameOf(t);
            s.body->setWorldTransform(f);
            s.body->setInterpolationWorldTransform(f);
            s.body->activate(true);
        }
        seen_.push_back(&t);
        // Triggers riding on the body follow it (solid colliders are part of it).
        if (!s.triggers.empty()) {
            const btTransform frame = BodyFrame(*rb);
            for (Collider* c : s.triggers)
                c->bullet_.object->setWorldTransform(frame * Offset(c->bullet_.centre, c->bullet_.scale));
        }
    }
    // Static colliders go where their transform is, when it moved.
    for (size_t i = 0; i < moved_.size(); ++i) {
        Collider* c = moved_[i];
        if (!c) continue;
        auto& s = c->bullet_;
        s.movedSlot = -1;
        Transform& t = c->transform();
        // Riders went with their body; a transform whose change was taken back
        // by its own watcher (hasChanged cleared) stays where Bullet has it.
        if (!s.object || s.body || !t.hasChanged) continue;
        // Where it already stands (placed when it joined, after a move made
        // before that) its bounds stay: moving a broadphase entry is costly.
        const btTransform pose = FrameOf(t) * Offset(s.centre, s.scale);
        if (!(pose == s.object->getWorldTransform())) {
            s.object->setWorldTransform(pose);
            world_->updateSingleAabb(s.object);
        }
        seen_.push_back(&t);
    }
    moved_.clear();
    for (Transform* t : seen_) t->hasChanged = false;
    seen_.clear();
}

void PhysicsWorld::ApplyPushes() {
    for (Rigidbody* rb : pushed_) {
        auto& s = rb->bullet_;
        s.pushed = false;
        if (s.force == vec3(0) && s.velocityChange == vec3(0)) continue;
        if (!s.kinematic) {
            btRigidBody* b = s.body;
            b->applyCentralForce(ToBt(s.force));
            b->setLinearVelocity(b->getLinearVelocity() + ToBt(s.velocityChange) * b->getLinearFactor());
            b->activate(true);
        }
        s.force = vec3(0);
        s.velocityChange = vec3(0);
    }
    pushed_.clear();
}

void PhysicsWorld::PullPoses() {
    writeOrder_.clear();
    for (Rigidbody* rb : bodies_) {
        auto& s = rb->bullet_;
        if (s.kinematic || !s.body->isActive()) continue;
        writeOrder_.push_back({Depth(rb->transform()), rb});
    }
    // Parents first: a child body's pose is set after its parent has moved it.
    std::sort(writeOrder_.begin(), writeOrder_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, rb] : writeOrder_) {
        const btTransform& f = rb->bullet_.body->getWorldTransform();
        Transform& t = rb->transform();
        t.SetPosition(ToGlm(f.getOrigin()));
        t.SetRotation(ToGlm(f.getRotation()));
    }
    for (auto& [depth, rb] : writeOrder_) rb->transform().hasChanged = false;
}

void PhysicsWorld::FindBegins() {
    touching_.clear();
    int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > kTouchDistance) continue;
            Collider* a = ColliderOf(m->getBody0(), p.m_index0);
            Collider* b = ColliderOf(m->getBody1(), p.m_index1);
            if (!a || !b || a == b) break;
            vec3 normal = ToGlm(p.m_normalWorldOnB);  // from body 1 towards body 0
            vec3 point = ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            uint32_t ia = a->bullet_.id, ib = b->bullet_.id;
            if (ia < ib)
                touching_.push_back({(uint64_t(ia) << 32) | ib, a, b, point, normal});
            else
                touching_.push_back({(uint64_t(ib) << 32) | ia, b, a, point, -normal});
            break;
        }
    }
    std::sort(touching_.begin(), touching_.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    touching_.erase(std::unique(touching_.begin(), touching_.end(),
                                [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                    touching_.end());
    nowTouching_.clear();
    size_t last = 0;
    for (const Touch& t : touching_) {
        nowTouching_.push_back(t.key);
        while (last < lastTouching_.size() && lastTouching_[last] < t.key) ++last;
        if (last < lastTouching_.size() && lastTouching_[last] == t.key) continue;
        Begin& e = begins_.emplace_back();
        e.a = Ref<Collider>(t.a);
        e.b = Ref<Collider>(t.b);
        e.point = t.point;
        e.normal = t.normal;
        e.trigger = t.a->bullet_.trigger || t.b->bullet_.trigger;
    }
    lastTouching_.swap(nowTouching_);
}

void PhysicsWorld::Deliver() {
    // Callbacks may destroy or switch off anything: every call checks that
    // both colliders are still there.
    for (size_t i = 0; i < begins_.size(); ++i) {
        const Begin& e = begins_[i];
        Notify(e.a, e.b, e, e.normal);
        Notify(e.b, e.a, e, -e.normal);
    }
    begins_.clear();
}

void PhysicsWorld::Notify(const Ref<Collider>& self, const Ref<Collider>& other, const Begin& e,
                          const vec3& normal) {
    if (!self || !other) return;
    receivers_.clear();
    for (auto& comp : self->object().components()) receivers_.push_back(Ref<Component>(comp.get()));
    for (size_t i = 0; i < receivers_.size(); ++i) {
        if (!self || !other) break;
        Component* r = receivers_[i].get();
        if (!r || !r->isActiveAndEnabled()) continue;
        Contact c;
        c.other = &other->object();
        c.otherCollider = other.get();
        c.otherBody = other->bullet_.body;
        c.thisCollider = self.get();
        c.point = e.point;
        c.normal = normal;
        if (e.trigger)
            r->OnTrigger(c);
        else
            r->OnCollision(c);
    }
    receivers_.clear();
}

// ---------------------------------------------------------------- queries

std::vector<Collider*> PhysicsWorld::OverlapSphere(const vec3& centre, float radius, uint32_t layerMask) {
    std::vector<Collider*> out;
    if (!Finite(centre) || !std::isfinite(radius) || radius < 0) return out;
    // Bodies moved in the last step: their bounds are brought up to date first.
    world_->updateAabbs();
    probeShape_->setUnscaledRadius(std::max(radius, 1e-4f));
    probe_->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    SphereQuery query;
    query.m_collisionFilterGroup = kAllGroups;
    query.m_collisionFilterMask = kAllGroups;
    query.probe = probe_.get();
    query.layerMask = layerMask;
    query.out = &out;
    world_->contactTest(probe_.get(), query);
    return out;
}

}  // namespace gr
