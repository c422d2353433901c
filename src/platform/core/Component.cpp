/*
 * Forwards a component's requests to the engine it reaches through its owning object. Enabling,
 * sequences and delayed calls do nothing beyond the component when no engine is attached, while
 * the facility shortcuts need one and assert it.
 */
#include "platform/core/Component.h"

#include <cassert>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace gr {

// Identity, creation number and lifecycle flags take their defaults, so the copy gets its own
// OnCreate.
Component::Component(const Component& other) : enabled_(other.enabled_) {}

Component::~Component() { life_->alive = false; }

Transform& Component::transform() const { return object_->transform(); }

bool Component::hasEngine() const { return object_ && object_->engine(); }

Engine& Component::engine() const {
    assert(hasEngine() && "component is not in a scene");
    return *object_->engine();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (hasEngine()) engine().EnabledChanged(*this);
}

// Differs from enabled_, which can be true under an inactive object; on_ is set by the engine
// around OnEnable and OnDisable.
bool Component::isActiveAndEnabled() const { return on_; }

void Component::StartSequence(Sequence sequence) {
    if (destroyed_ || !hasEngine()) return;
    engine().scheduler().Start(this, std::move(sequence));
}

void Component::StopAllSequences() {
    if (hasEngine()) engine().scheduler().StopOwnedBy(this);
}

void Component::Invoke(std::function<void()> operation, float gameSeconds) {
    if (destroyed_ || !hasEngine()) return;
    engine().scheduler().After(this, gameSeconds, std::move(operation));
}

Log& Component::log() const { return engine().log(); }
Clock& Component::clock() const { return engine().clock(); }
Input& Component::input() const { return engine().input(); }
SettingsStore& Component::store() const { return engine().store(); }
Random& Component::random() const { return engine().random(); }
Tweener& Component::tweens() const { return engine().tweens(); }

}  // namespace gr
