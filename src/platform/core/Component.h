#pragma once
// The base of every behaviour. A component class overrides only the callbacks
// it needs; each runs in ascending order of the class's order number, ties in
// creation order. Every class states its order and offers a clone with
// GR_COMPONENT(Class, order) in its body.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/Contact.h"
#include "platform/core/Ref.h"

namespace gr {

class Engine;
class SceneObject;
class Transform;
class Sequence;
class Log;
class Clock;
class Input;
class SettingsStore;
class Random;
class Tweener;

class Component {
public:
    Component() = default;
    // Copies the fields of a component for a clone; the copy has its own
    // identity and lifecycle and belongs to no object yet.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    // The class's fixed order number (0 unless the class says otherwise).
    virtual int Order() const { return 0; }
    // The class's registered name.
    virtual const char* TypeName() const = 0;
    // A copy of this component's fields (for instantiation).
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Whether the class has a per-frame step.
    virtual bool HasUpdate() const { return false; }

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    bool hasEngine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    const std::shared_ptr<Life>& life() const { return life_; }
    bool destroyedFlag() const { return destroyed_; }

    // Starts a sequence owned by this component: it runs at once up to its
    // first wait. It stops, without resuming, when this component is destroyed
    // or its object deactivated.
    void StartSequence(Sequence sequence);
    void StopAllSequences();
    // Runs `operation` (one of this component's own) after game seconds; dropped
    // when this component is destroyed.
    void Invoke(std::function<void()> operation, float gameSeconds);
    template <class T>
    void Invoke(void (T::*operation)(), float gameSeconds) {
        T* self = static_cast<T*>(this);
        Invoke([self, operation] { (self->*operation)(); }, gameSeconds);
    }

    // Shortcuts to the engine's facilities.
    Log& log() const;
    Clock& clock() const;
    Input& input() const;
    SettingsStore& store() const;
    Random& random() const;
    Tweener& tweens() const;

    // Lifecycle callbacks, named by when they run.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnCollision(const Contact&) {}
    virtual void OnTrigger(const Contact&) {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
    bool enabled_ = true;
    bool created_ = false;   // OnCreate has run
    bool on_ = false;        // OnEnable has run and OnDisable not since
    bool started_ = false;   // OnStart has run
    bool destroyed_ = false;
    bool pendingStart_ = false;
    uint64_t seq_ = 0;       // creation order
};

}  // namespace gr

// Declares a component class's order number, name and clone.
#define GR_COMPONENT(Class, order)                                                          \
public:                                                                                     \
    static constexpr int kOrder = order;                                                    \
    static constexpr const char* kTypeName = #Class;                                        \
    int Order() const override { return order; }                                            \
    const char* TypeName() const override { return kTypeName; }                             \
    std::unique_ptr<gr::Component> Clone() const override { return std::make_unique<Class>(*this); } \
    bool HasUpdate() const override {                                                       \
        return !std::is_same_v<decltype(&Class::OnUpdate), void (gr::Component::*)()>;     \
    }                                                                                       \
                                                                                            \
private:
