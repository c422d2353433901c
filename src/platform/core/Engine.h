#pragma once
// The engine runtime: clocks, input, log, settings store, random source,
// scheduler, tweens, scenes and the frame. One Engine per process run (tests
// make their own). The frame, in order:
//   1. clocks   2. (input was fed before the frame)   3. physics steps of
//   0.02 game seconds, with contacts and physics-step waits   4. OnStart of
//   new components, then OnUpdate   5. sequences (next frame, seconds, while),
//   due delayed calls, posted main-thread calls   6. tweens   7. late systems
//   (camera brain, UI layout)   8. drawing   9. end-of-frame waits
//   10. queued destruction, then a requested scene load   11. the frame's
//   saves, committed together (SettingsStore batch): one transaction that
//   writes into the store's WAL and never waits for the disk.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/CloneRemapper.h"
#include "platform/core/Input.h"
#include "platform/core/Journal.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/StepSystem.h"
#include "platform/core/Template.h"
#include "platform/core/Tweener.h"
#include "platform/store/SettingsStore.h"

namespace gr {

class PublisherServices;

struct EngineConfig {
    uint64_t seed = 1;
    float physicsStep = 0.02f;    // game seconds per physics step
    int maxPhysicsSteps = 8;      // per frame, so a long frame cannot stall
    vec2 screenSize{1080, 1920};  // pixels
    double asyncLoadSeconds = 0;  // how long an asynchronous load takes (real seconds)
    bool editing = false;         // the level is being edited, not played (authoring aids act)
};

// A scene load under way (asynchronous, activation held back until allowed).
struct AsyncLoad {
    std::string sceneName;
    bool allowSceneActivation = true;
    bool isDone = false;      // the scene has been switched to
    bool failed = false;      // the scene could not be built
    float progress = 0;       // 0..0.9 while loading, 1 when done
    double readyAt = 0;       // real time at which the load has finished
    bool built = false;
    std::unique_ptr<Scene> scene;  // built, waiting to be switched to
};

class Engine {
public:
    // Builds the scene of this name into `into`; returns an error text, empty on success.
    using SceneBuilder = std::function<std::string(const std::string& name, Scene& into)>;
    using LateSystem = std::function<void()>;

    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Facilities.
    Clock& clock() { return clock_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    SettingsStore& store() { return store_; }
    Random& random() { return random_; }
    Tweener& tweens() { return tweens_; }
    Scheduler& scheduler() { return scheduler_; }
    Journal& journal() { return journal_; }
    // The system stepped at frame step 3 for every physics step, or nullptr
    // before anything needed one (the physics world: PhysicsWorld::Of).
    StepSystem* physicsSystem() const { return physics_.get(); }
    void SetPhysicsSystem(std::unique_ptr<StepSystem> system) { physics_ = std::move(system); }
    const EngineConfig& config() const { return config_; }
    vec2 screenSize() const { return config_.screenSize; }
    void SetScreenSize(vec2 size) { config_.screenSize = size; }
    // Publisher services, or nullptr when the game runs without them.
    PublisherServices* services() const { return services_; }
    void SetServices(PublisherServices* services) { services_ = services; }
    // What remaps references inside clones: the class registry (optional).
    void SetRegistry(const CloneRemapper* registry) { registry_ = registry; }
    const CloneRemapper* registry() const { return registry_; }

    // Scenes.
    Scene& activeScene() { return *active_; }
    Scene& survivorsScene() { return *survivors_; }
    void SetSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
    // Loads a scene by name at the end of this frame, replacing the current one.
    void LoadScene(const std::string& name);
    // Loads a scene now (outside a frame: program start, tests). Returns the error text.
    std::string LoadSceneNow(const std::string& name);
    // Starts an asynchronous load; it switches once loaded and allowed.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);
    // Makes a scene built by hand live (tests): creation, enabling, start.
    void StartScene(Scene& scene);
    // A new empty scene that becomes the active one at once (tests, tools).
    // With live false, objects built in it get no callbacks until StartScene.
    Scene& NewScene(const std::string& name, bool live = true);
    int sceneLoadCount() const { return sceneLoads_; }
    // Called after every scene switch with the new scene's name.
    std::function<void(const std::string&)> onSceneLoaded;
    // Called at every scene switch with the old scene while it is still whole, before its
    // objects are destroyed (the first switch leaves the engine's empty start scene).
    std::function<void(Scene&)> onSceneLeaving;
    // Called when a scene asked for during play (LoadScene, LoadSceneAsync) cannot be built,
    // with its name and what is wrong; the current scene keeps running. Loads at once
    // (LoadSceneNow) return their error instead.
    std::function<void(const std::string& name, const std::string& error)> onSceneLoadFailed;

    // Objects.
    // Creates an object in the active scene.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Clones a template (or an object) at a world position and rotation,
    // optionally under a parent. Components are created and enabled at once
    // and started before their first frame.
    SceneObject* Instantiate(const Template& t, vec3 position, quat rotation, Transform* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& original, vec3 position, quat rotation, Transform* parent = nullptr);
    // Clone keeping the original's local placement, under a parent.
    SceneObject* Instantiate(const Template& t, Transform* parent);
    // Destroys at the end of this frame, or after `delay` game seconds.
    void Destroy(SceneObject* object, float delay = 0);
    void Destroy(Component* component);
    // Destroys now: callbacks run, Refs test false at once.
    void DestroyImmediate(SceneObject* object);
    void DestroyImmediate(Component* component);
    // Keeps a root object (and its children) across scene loads.
    void DontDestroyOnLoad(SceneObject* object);

    // Runs `call` on the main thread at step 5 of the next frame (or of this
    // frame, when posted before that step).
    void Post(std::function<void()> call);
    // Runs `call` every frame at step 7 until `owner` is gone.
    void AddLateSystem(const Component* owner, LateSystem system);
    void RemoveLateSystem(const Component* owner);
    // Runs at step 8 (drawing, window only).
    std::function<void()> draw;

    // One frame that lasted `unscaledDelta` real seconds.
    void Frame(double unscaledDelta);
    bool inFrame() const { return inFrame_; }

    // Lifecycle plumbing used by SceneObject and Component.
    void ComponentAdded(Component& c);
    void ActiveChanged(SceneObject& o);
    void EnabledChanged(Component& c);
    // Components that are on and have a per-frame step, in phase order.
    size_t updaterCount() const { return updaters_.size(); }

private:
    void CreateAndEnable(std::vector<Component*>& list);
    // Puts components in the order their callbacks run: by phase, then by creation
    // (ties as listed). Each one's phase is asked once.
    void SortByPhase(std::vector<Component*>& list);
    void Enable(Component& c);
    void Disable(Component& c);
    void RunStarts();
    void RunUpdates();
    void CollectSubtree(SceneObject& o, std::vector<Component*>& out, bool onlyActive);
    void DestroyNow(SceneObject& o);
    void DestroyComponentNow(Component& c);
    void ProcessDestruction();
    void SwitchTo(std::unique_ptr<Scene> next);
    std::unique_ptr<Scene> Build(const std::string& name, std::string& error);
    SceneObject* CloneTree(const SceneObject& src, Scene& scene, Transform* parent);
    void FreeGraveyard();

    EngineConfig config_;
    Clock clock_;
    Input input_;
    Log log_;
    SettingsStore store_;
    Random random_;
    Tweener tweens_;
    Scheduler scheduler_;
    Journal journal_;
    std::unique_ptr<StepSystem> physics_;  // outlives the scenes (destroyed after them)
    PublisherServices* services_ = nullptr;
    const CloneRemapper* registry_ = nullptr;
    SceneBuilder builder_;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> survivors_;
    std::string requestedScene_;
    bool sceneRequested_ = false;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;
    int sceneLoads_ = 0;

    std::vector<Component*> updaters_;
    std::vector<Component*> updateScratch_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startScratch_;
    // Where a component's callbacks come: by phase, then by creation, then by
    // place in the list being sorted.
    struct PhaseKey {
        int order;
        uint64_t seq;
        size_t at;
        Component* component;
        friend bool operator<(const PhaseKey& a, const PhaseKey& b) {
            return std::tie(a.order, a.seq, a.at) < std::tie(b.order, b.seq, b.at);
        }
    };
    static PhaseKey KeyOf(Component* c, size_t at = 0);
    std::vector<PhaseKey> phaseKeys_;
    // The children that DestroyNow is going through, for every level of the tree at once.
    std::vector<Transform*> destroyStack_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    struct DelayedDestroy {
        Ref<SceneObject> object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> postedScratch_;
    struct Late {
        const Component* owner;
        std::shared_ptr<const Life> life;
        LateSystem system;
        bool removed;
    };
    std::vector<Late> late_;
    uint64_t nextSeq_ = 1;
    double physicsAccumulator_ = 0;
    bool inFrame_ = false;
    bool inLate_ = false;
};

}  // namespace gr
