/*
 * Works out an object's effective active state and path by walking up its transforms, and reports
 * new components and changes of that state to the engine.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace gr {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(this) {}

SceneObject::~SceneObject() { life_->alive = false; }

bool SceneObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->object().activeSelf_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    bool before = activeInHierarchy();
    activeSelf_ = active;
    // Only a change of the effective state is reported: toggling a child under an inactive parent
    // leaves it false before and after, so nothing is sent.
    if (engine_ && scene_ && scene_->live() && !destroyed() && before != activeInHierarchy())
        engine_->ActiveChanged(*this);
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->object().name() + "/" + p;
    return p;
}

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->object_ = this;
    components_.push_back(std::move(component));
    // The component is stored and knows its object by now, so the engine can use both.
    if (engine_) engine_->ComponentAdded(*raw);
    return raw;
}

}  // namespace gr
