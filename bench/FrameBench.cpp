// What one frame of a shipped level costs: the meadow's first level loaded
// headless, the run started and steered by the bot, then Engine::Frame timed
// (logic, animators, tweens and the physics steps). Beside it the physics
// alone: PhysicsWorld::Step of the same scene, and a bare Bullet world holding
// the same shapes, stepped by Bullet itself: standing still, and (the one to set
// beside a frame, BM_RawBulletFrame) moved as the level moves them, with the
// contacts the level is played on. Each is measured with the track
// as shipped (copies 1) and with 10 and 100 times its gates, pickups,
// obstacles and gems: the extra copies stand beside the lanes along the whole
// track, so the run itself is unchanged and the growth is the cost of
// objects that are only there.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "MeadowRun.h"
#include "hud/UImanager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace gr;
using gr::bench::kFrame;
using gr::bench::Meadow;
using Clock = std::chrono::steady_clock;

// Engine::Frame of the running level (the bot's steering between frames is not timed).
void BM_MeadowFrame(benchmark::State& state) {
    Meadow meadow(static_cast<int>(state.range(0)));
    long long allocations = 0;
    long long quiet = 0, quietAllocating = 0;
    // Frames from the second second of an attempt on: past the first steps of
    // every new object (its Start, its broadphase entry settling).
    constexpr int kSettled = 60;
    int lastLoads = -1, sinceLoad = 0;
    double settledTime = 0;
    long long settled = 0;
    for (auto _ : state) {
        meadow.Steer();
        Engine& engine = meadow.engine();
        const size_t objects = engine.activeScene().objectCount();
        const size_t entries = engine.journal().recorded();
        const int loads = engine.sceneLoadCount();
        if (loads != lastLoads) {
            lastLoads = loads;
            sinceLoad = 0;
        }
        const long long before = AllocationCount();
        const auto t0 = Clock::now();
        engine.Frame(kFrame);
        const double took = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(took);
        if (++sinceLoad > kSettled) {
            settledTime += took;
            ++settled;
        }
        const long long made = AllocationCount() - before;
        allocations += made;
        // Quiet: nothing spawned or destroyed, no scene load, and nothing journaled (every
        // save of the run, a gem credited, gems spent or a win, is journaled).
        if (engine.activeScene().objectCount() == objects && engine.journal().recorded() == entries &&
            engine.sceneLoadCount() == loads) {
            ++quiet;
            if (made > 0) ++quietAllocating;
        }
    }
    // Heap allocations per frame, over whole runs (pickups, gates, level-ups and kills make
    // some; running along between them makes none).
    state.counters["allocsPerFrame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    // Of the frames where nothing was spawned, destroyed or saved, the share that allocated.
    state.counters["quietFramesAllocating"] =
        quiet ? static_cast<double>(quietAllocating) / static_cast<double>(quiet) : 0.0;
    state.counters["trackObjects"] = static_cast<double>(meadow.trackObjects());
    state.counters["colliders"] = static_cast<double>(PhysicsWorld::Of(meadow.engine()).colliderCount());
    // The mean frame once an attempt has settled, in microseconds.
    state.counters["settledUs"] = settled ? settledTime / static_cast<double>(settled) * 1e6 : 0.0;
}
BENCHMARK(BM_MeadowFrame)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A folder of its own for a store file, removed with it.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/gr-bench-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
        path_ = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Engine::Frame of the running level with the progress in a store file, as the game
// keeps it: a plain frame (0), and a frame in which a gem lands on the counter and is
// credited and saved (1), as up to five do in one frame of the reward burst.
void BM_GemFrame(benchmark::State& state) {
    TempFolder folder;
    Meadow meadow(1, folder.path() + "/progress.db");
    const bool gem = state.range(0) == 1;
    for (auto _ : state) {
        meadow.Steer();
        if (gem)
            meadow.engine().Post([] {
                if (UImanager* hud = UImanager::instance.get()) hud->IncresegemCount();
            });
        const auto t0 = Clock::now();
        meadow.engine().Frame(kFrame);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_GemFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// PhysicsWorld::Step alone, one 0.02 s step of the same scene (nothing moves it between steps).
void BM_PhysicsWorldStep(benchmark::State& state) {
    Meadow meadow(static_cast<int>(state.range(0)));
    PhysicsWorld& world = PhysicsWorld::Of(meadow.engine());
    for (auto _ : state) world.Step(0.02f);
    state.counters["colliders"] = static_cast<double>(world.colliderCount());
    state.counters["bodies"] = static_cast<double>(world.bodyCount());
}
BENCHMARK(BM_PhysicsWorldStep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// A bare Bullet world with the scene's shapes: static colliders as collision objects
// (triggers without contact response), bodies as kinematic or dynamic rigid bodies, the
// bones' joints as point-to-point constraints, the runner's form moved along z every step
// as the run moves it. Quiet: the static objects set up as Bullet allows, asleep (so that
// their bounds are not recomputed at every step and pairs of two sleeping objects are not
// looked at) and in the static filter group (so that they never pair with each other);
// they stay in Bullet's object list, which Bullet walks at every step.
class RawWorld {
public:
    // Plain: every object as Bullet sets it up by default. Quiet: the static
    // objects quiet (below). Contacts: quiet, and the kinematic bodies pair with
    // the static objects and with each other, as a runner game needs of its
    // physics (Bullet's default keeps them apart): the runner's bones touching
    // gates, gems and obstacles is what the level is played on.
    enum class Mode { Plain, Quiet, Contacts };
    explicit RawWorld(Engine& engine, Mode mode = Mode::Plain)
        : quiet_(mode != Mode::Plain), contacts_(mode == Mode::Contacts), dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        if (quiet_) world_.setForceUpdateAllAabbs(false);
        for (SceneObject* root : engine.activeScene().roots()) Add(*root);
        for (SceneObject* root : engine.activeScene().roots()) AddJoints(*root);
    }
    ~RawWorld() {
        for (auto& c : joints_) world_.removeConstraint(c.get());
        for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i)
            world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
    }
    void Step() {
        if (runner_) {
            btTransform t = runner_->getWorldTransform();
            t.getOrigin() += btVector3(0, 0, 10 * 0.02f);
            runner_->setWorldTransform(t);
        }
        world_.stepSimulation(0.02f, 0);
    }
    int objects() { return world_.getNumCollisionObjects(); }
    int joints() { return world_.getNumConstraints(); }
    // Puts every object where the level has its transform now, as the level moved
    // it: kinematic bodies and static colliders that moved go there (a static one
    // gets its bounds recomputed), objects whose scene object is gone leave.
    void Follow() {
        for (Followed& f : followed_) {
            if (!f.object) continue;
            const Transform* t = f.transform.get();
            if (!t) {
                world_.removeCollisionObject(f.object);
                f.object = nullptr;
                continue;
            }
            if (f.dynamic) continue;  // Bullet moves those itself
            const btTransform pose = PoseOf(*t, f.centre);
            if (pose == f.object->getWorldTransform()) continue;
            f.object->setWorldTransform(pose);
            if (f.isStatic) world_.updateSingleAabb(f.object);
        }
    }
    // Steps without moving anything first (Follow has put everything in place).
    [[gnu::noinline]] void StepOnly() { world_.stepSimulation(0.02f, 0); }

private:
    struct Followed {
        btCollisionObject* object;
        Ref<Transform> transform;
        vec3 centre;
        bool isStatic;
        bool dynamic;
    };
    static btTransform PoseOf(const Transform& t, const vec3& centre) {
        const vec3 p = t.TransformPoint(centre);
        const quat q = t.rotation();
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
    }
    static btCollisionShape* ShapeOf(const Collider& c, const vec3& s) {
        if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
            const vec3 size = b->size;
            return new btBoxShape(btVector3(size.x * s.x, size.y * s.y, size.z * s.z) * 0.5f);
        }
        if (auto* sp = dynamic_cast<const SphereCollider*>(&c)) return new btSphereShape(sp->radius * s.x);
        if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c))
            return new btCapsuleShape(cap->radius * s.x, std::max(0.f, cap->height * s.y - 2 * cap->radius * s.x));
        return nullptr;
    }
    void Add(const SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        const Transform& t = o.transform();
        const Collider* c = o.GetComponent<Collider>();
        if (c && !c->enabled()) c = nullptr;
        const Rigidbody* rb = o.GetComponent<Rigidbody>();
        if (rb && !rb->enabled()) rb = nullptr;
        btCollisionShape* shape = c ? ShapeOf(*c, glm::abs(t.lossyScale())) : nullptr;
        // A body without a collider of its own (an inert bone) still moves and holds joints.
        if (!shape && rb) shape = new btSphereShape(0.01f);
        if (shape) {
            shapes_.emplace_back(shape);
            const vec3 centre = c ? c->center : vec3(0);
            const btTransform pose = PoseOf(t, centre);
            const bool trigger = c && c->isTrigger;
            if (rb) {
                const bool kinematic = rb->isKinematic;
                const btScalar mass = kinematic ? 0 : rb->mass;
                btVector3 inertia(0, 0, 0);
                if (!kinematic) shape->calculateLocalInertia(mass, inertia);
                auto body = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
                body->setWorldTransform(pose);
                if (kinematic) {
                    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                    body->setActivationState(DISABLE_DEACTIVATION);
                    if (!runner_ && c && o.tag() == "Ragdoll" && o.GetComponent<CapsuleCollider>()) runner_ = body.get();
                }
                if (trigger)
                    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
                if (c && kinematic && contacts_)
                    world_.addRigidBody(body.get(), btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
                else if (c)
                    world_.addRigidBody(body.get());
                else
                    world_.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, 0);  // touches nothing
                bodies_[rb] = body.get();
                followed_.push_back({body.get(), Ref<Transform>(const_cast<Transform*>(&o.transform())), centre, false, !rb->isKinematic});
                objects_.push_back(std::move(body));
            } else {
                auto object = std::make_unique<btCollisionObject>();
                object->setCollisionShape(shape);
                object->setWorldTransform(pose);
                if (trigger)
                    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
                if (quiet_) {
                    world_.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
                    object->forceActivationState(ISLAND_SLEEPING);
                } else {
                    world_.addCollisionObject(object.get());
                }
                followed_.push_back({object.get(), Ref<Transform>(const_cast<Transform*>(&o.transform())), centre, true, false});
                objects_.push_back(std::move(object));
            }
        }
        for (const Transform* child : t.children()) Add(child->object());
    }
    void AddJoints(const SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        const Joint* j = o.GetComponent<Joint>();
        const Rigidbody* own = o.GetComponent<Rigidbody>();
        if (j && j->enabled() && own && j->connectedBody) {
            auto a = bodies_.find(own);
            auto b = bodies_.find(j->connectedBody.get());
            if (a != bodies_.end() && b != bodies_.end()) {
                // The pivot where the joint forms: this bone's anchor, seen from the connected body.
                const vec3 world = o.transform().TransformPoint(j->anchor);
                const vec3 other = j->connectedBody->transform().InverseTransformPoint(world);
                joints_.push_back(std::make_unique<btPoint2PointConstraint>(
                    *a->second, *b->second, btVector3(j->anchor.x, j->anchor.y, j->anchor.z),
                    btVector3(other.x, other.y, other.z)));
                world_.addConstraint(joints_.back().get(), !j->enableCollision);
            }
        }
        for (const Transform* child : o.transform().children()) AddJoints(child->object());
    }

    bool quiet_;
    bool contacts_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<std::unique_ptr<btTypedConstraint>> joints_;
    std::map<const Rigidbody*, btRigidBody*> bodies_;
    std::vector<Followed> followed_;
    btRigidBody* runner_ = nullptr;
};

// Bullet's own step of the same shapes.
void BM_RawBulletStep(benchmark::State& state) {
    Meadow meadow(static_cast<int>(state.range(0)));
    RawWorld world(meadow.engine());
    for (auto _ : state) world.Step();
    state.counters["objects"] = static_cast<double>(world.objects());
    state.counters["joints"] = static_cast<double>(world.joints());
}
BENCHMARK(BM_RawBulletStep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same with the static objects quiet: what is left is what Bullet costs per object in its list.
void BM_RawBulletQuietStep(benchmark::State& state) {
    Meadow meadow(static_cast<int>(state.range(0)));
    RawWorld world(meadow.engine(), RawWorld::Mode::Quiet);
    for (auto _ : state) world.Step();
    state.counters["objects"] = static_cast<double>(world.objects());
    state.counters["joints"] = static_cast<double>(world.joints());
}
BENCHMARK(BM_RawBulletQuietStep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Bare Bullet doing the physics of one frame of the running level: the same
// shapes, moved as the level moves them. Each frame the level runs (untimed),
// every kinematic body and moved static collider of the bare world goes where
// the level put it (untimed), and then the bare world takes as many steps as
// the level's frame took (timed): what Bullet itself costs per frame of this
// level, to set beside BM_MeadowFrame. A new attempt (a new scene) gets a new
// bare world.
void BM_RawBulletFrame(benchmark::State& state) {
    Meadow meadow(static_cast<int>(state.range(0)));
    Engine& engine = meadow.engine();
    std::unique_ptr<RawWorld> world;
    int loads = -1;
    long long steps = 0;
    for (auto _ : state) {
        meadow.Steer();
        const long before = PhysicsWorld::Of(engine).stepCount();
        engine.Frame(kFrame);
        const long taken = PhysicsWorld::Of(engine).stepCount() - before;
        if (engine.sceneLoadCount() != loads) {
            loads = engine.sceneLoadCount();
            world.reset();
            world = std::make_unique<RawWorld>(engine, RawWorld::Mode::Contacts);
        }
        world->Follow();
        const auto t0 = Clock::now();
        for (long k = 0; k < taken; ++k) world->StepOnly();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        steps += taken;
    }
    state.counters["stepsPerFrame"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
    state.counters["objects"] = static_cast<double>(world ? world->objects() : 0);
}
BENCHMARK(BM_RawBulletFrame)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
