/*
 * Runs the life of objects, components and scenes, and the fixed order of work within a frame.
 * Components gathered from a tree are sorted by phase, then created and enabled; those not yet
 * started wait in a list that is drained before the updates. Destruction is normally queued until
 * late in the frame, and what is destroyed rests in graveyards so that pointers still in use on
 * the call stack stay valid until these are emptied. Scene switches come after that, when the
 * frame's callbacks are done. Callbacks can change the lists being worked on, so passes walk
 * copies or indexes.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <map>


namespace gr {

Engine::Engine(EngineConfig config)
    : config_(config),
      store_([this](const std::string& text) { log_.Warning(text); }),
      random_(config.seed),
      scheduler_(clock_, log_),
      active_(std::make_unique<Scene>(*this, "")),
      survivors_(std::make_unique<Scene>(*this, "DontDestroyOnLoad")) {
    // Being live lets components added to these scenes get their callbacks at once, without
    // StartScene.
    active_->live_ = true;
    survivors_->live_ = true;
}

Engine::~Engine() {
    // Objects go before the facilities their components may reach in OnDestroy.
    active_.reset();
    survivors_.reset();
    asyncLoads_.clear();
    graveyard_.clear();
    componentGraveyard_.clear();
}

// ---------------------------------------------------------------- objects

SceneObject* Engine::CreateObject(std::string name, Transform* parent) {
    // A child goes into its parent's scene, so one created under a surviving object survives too.
    Scene& s = parent && parent->object().scene() ? *parent->object().scene() : *active_;
    return s.CreateObject(std::move(name), parent);
}

// In a scene that is not live, or under an inactive object, the component only gets its creation
// number; its callbacks wait for StartScene or the activation.
void Engine::ComponentAdded(Component& c) {
    c.seq_ = nextSeq_++;
    SceneObject& o = c.object();
    if (!o.scene_ || !o.scene_->live() || !o.activeInHierarchy()) return;
    std::vector<Component*> one{&c};
    CreateAndEnable(one);
}

// With onlyActive an inactive object cuts off its whole branch. The ancestors of the starting
// object are not looked at, so callers check activeInHierarchy first.
void Engine::CollectSubtree(SceneObject& o, std::vector<Component*>& out, bool onlyActive) {
    if (onlyActive && !o.activeSelf_) return;
    for (auto& c : o.components_)
        if (!c->destroyed_) out.push_back(c.get());
    for (Transform* child : o.transform().children()) CollectSubtree(child->object(), out, onlyActive);
}

Engine::PhaseKey Engine::KeyOf(Component* c, size_t at) { return {c->Order(), c->seq_, at, c}; }

// Builds each key once, sparing a virtual Order() call per comparison, and leaves a list that is
// already in order alone. The key buffer is shared, which works because no lifecycle callback runs
// during the sort.
void Engine::SortByPhase(std::vector<Component*>& list) {
    phaseKeys_.clear();
    bool sorted = true;  // as a scene's components come to their start, enabled in this order
    for (size_t i = 0; i < list.size(); ++i) {
        phaseKeys_.push_back(KeyOf(list[i], i));
        if (i > 0 && phaseKeys_[i] < phaseKeys_[i - 1]) sorted = false;
    }
    if (sorted) return;
    std::sort(phaseKeys_.begin(), phaseKeys_.end());
    for (size_t i = 0; i < list.size(); ++i) list[i] = phaseKeys_[i].component;
}

// OnCreate and OnEnable run back to back for one component before the next gets its turn: with A
// before B the order is A.OnCreate, A.OnEnable, B.OnCreate. A disabled component on an active
// object still gets OnCreate.
void Engine::CreateAndEnable(std::vector<Component*>& list) {
    SortByPhase(list);
    for (Component* c : list) {
        if (c->destroyed_ || !c->object().activeInHierarchy()) continue;
        if (!c->created_) {
            c->created_ = true;
            c->OnCreate();
        }
        // Tested again because OnCreate may have destroyed the component or deactivated its
        // object.
        if (c->destroyed_ || !c->object().activeInHierarchy()) continue;
        if (c->enabled_ && !c->on_) Enable(*c);
    }
}

// The flag and both lists are updated before OnEnable runs, so a component that disables itself in
// that callback is taken through Disable properly.
void Engine::Enable(Component& c) {
    c.on_ = true;
    if (c.HasUpdate()) {
        // Inserting at the sorted place keeps updaters_ in phase order, so no sort is needed per
        // frame.
        auto it = std::lower_bound(updaters_.begin(), updaters_.end(), &c,
                                   [](Component* a, Component* b) { return KeyOf(a) < KeyOf(b); });
        updaters_.insert(it, &c);
    }
    // The two flags keep a component from being queued twice and from starting again after it is
    // re-enabled.
    if (!c.started_ && !c.pendingStart_) {
        c.pendingStart_ = true;
        pendingStart_.push_back(&c);
    }
    c.OnEnable();
}

// An entry in pendingStart_ is left there; RunStarts skips it if the component is still off by
// then.
void Engine::Disable(Component& c) {
    c.on_ = false;
    if (c.HasUpdate()) {
        auto it = std::find(updaters_.begin(), updaters_.end(), &c);
        if (it != updaters_.end()) updaters_.erase(it);
    }
    c.OnDisable();
}

void Engine::ActiveChanged(SceneObject& o) {
    std::vector<Component*> list;
    bool active = o.activeInHierarchy();
    // Activation skips branches that are themselves inactive. Deactivation takes the whole
    // subtree, and the on_ test below picks out what was running.
    CollectSubtree(o, list, active);
    if (active) {
        CreateAndEnable(list);
    } else {
        for (Component* c : list) {
            if (c->on_) Disable(*c);
            scheduler_.StopOwnedBy(c);
        }
    }
}

void Engine::EnabledChanged(Component& c) {
    SceneObject& o = c.object();
    if (!o.scene_ || !o.scene_->live() || c.destroyed_ || !o.activeInHierarchy()) return;
    if (c.enabled_ && !c.on_) {
        std::vector<Component*> one{&c};
        CreateAndEnable(one);
    } else if (!c.enabled_ && c.on_) {
        // Sequences are not stopped here, unlike when the object is deactivated.
        Disable(c);
    }
}

// Copies fields directly and runs no lifecycle callbacks, so the caller can finish references and
// placement before anything in the copy wakes up. Creation numbers are given out parent first,
// then children.
SceneObject* Engine::CloneTree(const SceneObject& src, Scene& scene, Transform* parent) {
    SceneObject* o = scene.CreateObject(src.name(), nullptr);
    o->tag_ = src.tag_;
    o->layer_ = src.layer_;
    o->activeSelf_ = src.activeSelf_;
    o->transform().localPosition_ = src.transform().localPosition_;
    o->transform().localRotation_ = src.transform().localRotation_;
    o->transform().localScale_ = src.transform().localScale_;
    if (parent) {
        // The object was created without a parent, so it has to leave the root list before it is
        // linked below one.
        scene.RemoveRoot(o);
        o->transform().parent_ = parent;
        parent->children_.push_back(&o->transform());
    }
    for (auto& c : src.components_) {
        if (c->destroyed_) continue;
        std::unique_ptr<Component> copy = c->Clone();
        copy->object_ = o;
        copy->seq_ = nextSeq_++;
        o->components_.push_back(std::move(copy));
    }
    for (Transform* child : src.transform().children()) CloneTree(child->object(), scene, &o->transform());
    return o;
}

namespace {
// Pairs originals with copies by position, which relies on both trees having the same shape. It
// therefore runs before any callback can add or remove something in the copy.
void MapTree(const SceneObject& a, SceneObject& b, RemapContext& map) {
    map.objects[&a] = &b;
    for (size_t i = 0; i < a.components().size() && i < b.components().size(); ++i)
        map.components[a.components()[i].get()] = b.components()[i].get();
    for (int i = 0; i < a.transform().childCount(); ++i)
        MapTree(a.transform().GetChild(i)->object(), b.transform().GetChild(i)->object(), map);
}

void RemapTree(SceneObject& b, const RemapContext& map, const CloneRemapper& registry) {
    for (auto& c : b.components()) registry.Remap(*c, map);
    for (Transform* child : b.transform().children()) RemapTree(child->object(), map, registry);
}
}  // namespace

SceneObject* Engine::Instantiate(const SceneObject& original, vec3 position, quat rotation, Transform* parent) {
    Scene& scene = parent && parent->object().scene() ? *parent->object().scene() : *active_;
    SceneObject* o = CloneTree(original, scene, nullptr);
    if (registry_) {
        RemapContext map;
        MapTree(original, *o, map);
        RemapTree(*o, map, *registry_);
    }
    // Placed while it has no parent, so the given position and rotation are world values. Both are
    // set before the callbacks, and OnCreate already sees the final place.
    o->transform().SetPosition(position);
    o->transform().SetRotation(rotation);
    if (parent) o->transform().SetParent(parent, true);
    if (scene.live() && o->activeInHierarchy()) {
        std::vector<Component*> list;
        CollectSubtree(*o, list, true);
        CreateAndEnable(list);
    }
    return o;
}

SceneObject* Engine::Instantiate(const Template& t, vec3 position, quat rotation, Transform* parent) {
    return Instantiate(t.root(), position, rotation, parent);
}

// Links the copy to its parent while cloning, so the template's own local position, rotation and
// scale are kept relative to that parent.
SceneObject* Engine::Instantiate(const Template& t, Transform* parent) {
    Scene& scene = parent && parent->object().scene() ? *parent->object().scene() : *active_;
    SceneObject* o = CloneTree(t.root(), scene, parent);
    if (registry_) {
        RemapContext map;
        MapTree(t.root(), *o, map);
        RemapTree(*o, map, *registry_);
    }
    o->transform().MarkChanged();
    if (scene.live() && o->activeInHierarchy()) {
        std::vector<Component*> list;
        CollectSubtree(*o, list, true);
        CreateAndEnable(list);
    }
    return o;
}

// The delay counts game seconds: 2 asked for at time 10 is due in the first destruction pass at
// time 12 or later. Delayed entries hold a Ref, so an object that goes earlier is simply dropped;
// immediate ones are queued once, guarded by queuedDestroy_.
void Engine::Destroy(SceneObject* object, float delay) {
    if (!object || object->destroyed()) return;
    if (delay > 0) {
        delayedDestroy_.push_back({Ref<SceneObject>(object), clock_.time() + delay});
        return;
    }
    if (object->queuedDestroy_) return;
    object->queuedDestroy_ = true;
    destroyQueue_.push_back(object);
}

// The same component may be queued twice; ProcessDestruction recognises the second entry by
// finding it in the graveyard.
void Engine::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    componentDestroyQueue_.push_back(component);
}

void Engine::DestroyImmediate(SceneObject* object) {
    if (!object || object->destroyed()) return;
    DestroyNow(*object);
}

void Engine::DestroyImmediate(Component* component) {
    if (!component || component->destroyed_) return;
    DestroyComponentNow(*component);
}

// OnDisable, the end of its sequences and OnDestroy come before the component is marked dead, so
// references to it still work in those callbacks. OnDestroy is skipped if OnCreate never ran.
void Engine::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    if (c.on_) Disable(c);
    scheduler_.StopOwnedBy(&c);
    if (c.created_) c.OnDestroy();
    c.destroyed_ = true;
    c.life_->alive = false;
    RemoveLateSystem(&c);
    pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), &c), pendingStart_.end());
    auto& list = c.object().components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            // Ownership moves to the graveyard instead of being released, since the component may
            // be destroying itself from one of its own methods.
            componentGraveyard_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
}

void Engine::DestroyNow(SceneObject& o) {
    // Children first (the last first), then this object's components. The children are listed
    // apart, as destroying one changes the list; a destruction inside lists its own above them.
    const size_t first = destroyStack_.size();
    const std::vector<Transform*>& children = o.transform().children();
    destroyStack_.insert(destroyStack_.end(), children.begin(), children.end());
    for (size_t i = destroyStack_.size(); i > first; --i) {
        // Read by index each time, because a nested destruction can grow the stack and move its
        // storage. The destroyed test covers a child that a sibling's callback has already taken
        // down.
        SceneObject& child = destroyStack_[i - 1]->object();
        if (!child.destroyed()) DestroyNow(child);
    }
    destroyStack_.resize(first);
    // These components stay in their object's list and are freed together with it.
    for (auto& c : o.components_) {
        if (c->destroyed_) continue;
        if (c->on_) Disable(*c);
        scheduler_.StopOwnedBy(c.get());
        if (c->created_) c->OnDestroy();
        c->destroyed_ = true;
        c->life_->alive = false;
        RemoveLateSystem(c.get());
    }
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [&](Component* c) { return c->destroyed_; }),
                        pendingStart_.end());
    o.life_->alive = false;
    o.transform().LeaveParent();
    if (Scene* s = o.scene_) graveyard_.push_back(s->Take(&o));
}

// Moves the whole tree from its root, even when given a child, and runs no lifecycle callbacks. A
// second call for the same tree changes nothing.
void Engine::DontDestroyOnLoad(SceneObject* object) {
    if (!object || object->destroyed()) return;
    Transform* root = object->transform().root();
    SceneObject& r = root->object();
    if (r.scene_ == survivors_.get()) return;
    std::vector<SceneObject*> all;
    std::function<void(SceneObject&)> walk = [&](SceneObject& x) {
        all.push_back(&x);
        for (Transform* c : x.transform().children()) walk(c->object());
    };
    walk(r);
    Scene* from = r.scene_;
    for (SceneObject* x : all) {
        x->persistent_ = true;
        if (from) survivors_->Put(from->Take(x));
    }
    survivors_->AddRoot(&r);
}

void Engine::ProcessDestruction() {
    double now = clock_.time();
    // Due entries only join the queue here and are destroyed below in the same pass. The erase
    // repeats the same test with the same time, so exactly what was queued leaves the list.
    for (auto& d : delayedDestroy_)
        if (d.object && now + 1e-7 >= d.at) Destroy(d.object.get());
    delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                         [&](const DelayedDestroy& d) { return !d.object || now + 1e-7 >= d.at; }),
                          delayedDestroy_.end());
    // The size is read anew each round, so components queued by an OnDestroy in this loop are
    // handled in this pass too.
    for (size_t i = 0; i < componentDestroyQueue_.size(); ++i) {
        Component* c = componentDestroyQueue_[i];
        bool found = false;
        // The component may already have gone with its object.
        for (auto& g : componentGraveyard_)
            if (g.get() == c) found = true;
        if (!found && !c->destroyed_) DestroyComponentNow(*c);
    }
    componentDestroyQueue_.clear();
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        SceneObject* o = destroyQueue_[i];
        bool gone = false;
        // Looks for the pointer among the destroyed objects before reading through it.
        for (auto& g : graveyard_)
            if (g.get() == o) gone = true;
        if (!gone && !o->destroyed()) DestroyNow(*o);
    }
    destroyQueue_.clear();
}

void Engine::FreeGraveyard() {
    graveyard_.clear();
    componentGraveyard_.clear();
}

// ---------------------------------------------------------------- scenes

std::unique_ptr<Scene> Engine::Build(const std::string& name, std::string& error) {
    auto scene = std::make_unique<Scene>(*this, name);
    if (!builder_) {
        error = "no scene builder is set";
        return nullptr;
    }
    error = builder_(name, *scene);
    if (!error.empty()) return nullptr;
    // Ties within a phase go by creation order. For a built scene that is the order of its
    // hierarchy, as its file reads, however the builder made the objects (a template's copy
    // is made whole before the children an instance adds to it).
    std::vector<Component*> all;
    // Inactive branches are included, so their components already have their place in the order
    // when they are activated later.
    for (SceneObject* r : scene->roots()) CollectSubtree(*r, all, false);
    for (Component* c : all) c->seq_ = nextSeq_++;
    return scene;
}

void Engine::SwitchTo(std::unique_ptr<Scene> next) {
    // Destruction asked for and not done yet happens first: a load outside a frame (at launch,
    // in tests) comes before the frame's own pass, which would find the old scene gone.
    ProcessDestruction();
    // The old scene goes first: its components are disabled and destroyed.
    if (active_) {
        if (onSceneLeaving) onSceneLeaving(*active_);
        // A copy of the list, since each destruction removes a root from the scene.
        std::vector<SceneObject*> roots = active_->roots();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            if (!(*it)->destroyed()) DestroyNow(**it);
        active_.reset();
    }
    FreeGraveyard();
    active_ = std::move(next);
    ++sceneLoads_;
    // Started only once it is the active scene, so objects created without a parent in its
    // callbacks land in it and not in the old one. The loaded hook below runs after the OnStart
    // calls.
    StartScene(*active_);
    if (onSceneLoaded) onSceneLoaded(active_->name());
}

// The scene is made live first, so components added by the callbacks below are created at once
// instead of being missed by the list.
void Engine::StartScene(Scene& scene) {
    scene.live_ = true;
    std::vector<Component*> list;
    for (SceneObject* r : scene.roots()) CollectSubtree(*r, list, true);
    for (Component* c : list)
        if (c->seq_ == 0) c->seq_ = nextSeq_++;
    CreateAndEnable(list);
    RunStarts();
}

// Unlike SwitchTo this calls neither scene hook and does not count as a load. With live false the
// caller can fill the scene while its callbacks are held back.
Scene& Engine::NewScene(const std::string& name, bool live) {
    auto scene = std::make_unique<Scene>(*this, name);
    if (active_) {
        std::vector<SceneObject*> roots = active_->roots();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            if (!(*it)->destroyed()) DestroyNow(**it);
    }
    FreeGraveyard();
    active_ = std::move(scene);
    active_->live_ = live;
    return *active_;
}

// Only notes the request, which Frame carries out near its end; of several in one frame the last
// wins.
void Engine::LoadScene(const std::string& name) {
    requestedScene_ = name;
    sceneRequested_ = true;
}

std::string Engine::LoadSceneNow(const std::string& name) {
    std::string error;
    // Built before the current scene is touched, so a failed load leaves that scene running.
    auto scene = Build(name, error);
    if (!scene) {
        log_.Warning("Scene \"" + name + "\" could not be loaded: " + error);
        return error;
    }
    SwitchTo(std::move(scene));
    return "";
}

std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncLoad>();
    op->sceneName = name;
    // Measured in real time, so a load still becomes ready while the game is paused at time scale
    // 0.
    op->readyAt = clock_.realtimeSinceStartup() + config_.asyncLoadSeconds;
    asyncLoads_.push_back(op);
    return op;
}

// ---------------------------------------------------------------- frame

void Engine::Post(std::function<void()> call) { posted_.push_back(std::move(call)); }

void Engine::AddLateSystem(const Component* owner, LateSystem system) {
    // The owner's life flag is shared, so it can be checked after the component itself is freed. A
    // system without an owner has no flag and runs until removed.
    late_.push_back({owner, owner ? owner->life() : nullptr, std::move(system), false});
}

void Engine::RemoveLateSystem(const Component* owner) {
    // Marked only: the list may be running right now; swept at the end of the frame.
    for (auto& l : late_)
        if (l.owner == owner) l.removed = true;
    if (!inLate_)
        late_.erase(std::remove_if(late_.begin(), late_.end(), [](const Late& l) { return l.removed; }), late_.end());
}

void Engine::RunStarts() {
    // Components that become ready while starting (objects activated, forms
    // spawned) start in a further round of the same pass.
    while (!pendingStart_.empty()) {
        // Works on a copy because OnStart can enable components, which adds to pendingStart_.
        startScratch_.assign(pendingStart_.begin(), pendingStart_.end());
        pendingStart_.clear();
        SortByPhase(startScratch_);
        for (Component* c : startScratch_) {
            // Cleared before the checks, so a component skipped for being off can be queued again
            // when it is next enabled.
            c->pendingStart_ = false;
            if (c->destroyed_ || c->started_) continue;
            if (!c->on_) continue;  // started when next enabled
            c->started_ = true;
            c->OnStart();
        }
    }
}

void Engine::RunUpdates() {
    // A component enabled during this pass is not in the copy and gets its first update next
    // frame, after its OnStart.
    updateScratch_.assign(updaters_.begin(), updaters_.end());
    for (Component* c : updateScratch_) {
        // Skip components switched off or destroyed earlier in this pass.
        if (c->destroyed_ || !c->on_ || !c->started_) continue;
        c->OnUpdate();
    }
}

void Engine::Frame(double unscaledDelta) {
    inFrame_ = true;
    // What the frame saves is committed together when it ends.
    store_.BeginBatch();
    // 1. Clocks.
    clock_.Advance(unscaledDelta);
    log_.SetStamp(clock_.realtimeSinceStartup(), clock_.frameCount());
    journal_.SetStamp(clock_.realtimeSinceStartup(), clock_.frameCount());
    // 3. Physics steps owed by the scaled time.
    physicsAccumulator_ += clock_.deltaTime();
    int steps = 0;
    // With a step of 0.02 and 0.05 seconds owed, two steps run and 0.01 carries over to the next
    // frame. The small tolerance keeps rounding from delaying a step that is due.
    while (physicsAccumulator_ + 1e-9 >= config_.physicsStep && steps < config_.maxPhysicsSteps) {
        physicsAccumulator_ -= config_.physicsStep;
        ++steps;
        if (physics_) physics_->Step(config_.physicsStep);
        scheduler_.AfterPhysicsStep();
    }
    // Reaching the limit drops the time still owed, so one slow frame does not burden the
    // following ones with catching up.
    if (steps == config_.maxPhysicsSteps) physicsAccumulator_ = 0;
    // 4. Starts, then updates.
    RunStarts();
    RunUpdates();
    // 5. Sequences and delayed calls, then main-thread posts.
    scheduler_.ResumeFrame();
    if (!posted_.empty()) {
        // After the swap, calls posted by these calls collect in posted_ and run next frame, so a
        // call that posts itself again cannot hold up the frame.
        postedScratch_.swap(posted_);
        for (auto& p : postedScratch_) p();
        postedScratch_.clear();
    }
    // 6. Tweens.
    tweens_.Update(clock_.deltaTime(), clock_.unscaledDeltaTime());
    // 7. Late systems.
    inLate_ = true;
    for (size_t i = 0; i < late_.size(); ++i)
        if (!late_[i].removed && (!late_[i].life || late_[i].life->alive)) late_[i].system();
    inLate_ = false;
    // 8. Drawing.
    if (draw) draw();
    // 9. End of frame.
    scheduler_.ResumeEndOfFrame();
    // 10. Destruction, then scene loads.
    ProcessDestruction();
    // Freed only after the queues are worked through, as these hold raw pointers that are compared
    // with the graveyards.
    FreeGraveyard();
    for (size_t i = 0; i < asyncLoads_.size(); ++i) {
        AsyncLoad& op = *asyncLoads_[i];
        // The build happens here in one go, on the first pass after the request, and the finished
        // scene waits without being live.
        if (!op.built) {
            std::string error;
            op.scene = Build(op.sceneName, error);
            op.built = true;
            if (!op.scene) {
                op.failed = true;
                op.isDone = true;
                log_.Warning("Scene \"" + op.sceneName + "\" could not be loaded: " + error);
                if (onSceneLoadFailed) onSceneLoadFailed(op.sceneName, error);
            }
        }
        if (op.failed) continue;
        bool loaded = clock_.realtimeSinceStartup() + 1e-9 >= op.readyAt;
        op.progress = loaded ? 0.9f : 0.5f;
        // Until activation is allowed, progress rests at 0.9. A scene asked for through LoadScene
        // goes first, and this one stays ready for a later frame.
        if (loaded && op.allowSceneActivation && !sceneRequested_) {
            std::unique_ptr<Scene> next = std::move(op.scene);
            op.progress = 1;
            op.isDone = true;
            // Removed before the switch because callbacks of the new scene may start further loads
            // and change this list. For the same reason the loop ends after one switch.
            asyncLoads_.erase(asyncLoads_.begin() + static_cast<long>(i));
            SwitchTo(std::move(next));
            break;
        }
    }
    asyncLoads_.erase(std::remove_if(asyncLoads_.begin(), asyncLoads_.end(),
                                     [](const std::shared_ptr<AsyncLoad>& op) { return op->failed; }),
                      asyncLoads_.end());
    if (sceneRequested_) {
        sceneRequested_ = false;
        // The flag is cleared and the name copied first, so a LoadScene call made while the new
        // scene starts is kept for the next frame.
        std::string name = requestedScene_;
        const std::string error = LoadSceneNow(name);
        if (!error.empty() && onSceneLoadFailed) onSceneLoadFailed(name, error);
    }
    input_.EndFrame();
    late_.erase(std::remove_if(late_.begin(), late_.end(),
                               [](const Late& l) { return l.removed || (l.life && !l.life->alive); }),
                late_.end());
    // 11. The frame's saves, in one commit that writes without waiting for the disk.
    store_.EndBatch();
    inFrame_ = false;
}

}  // namespace gr
