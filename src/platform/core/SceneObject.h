#pragma once
// A scene object: name, own active flag, tag, layer, transform and an ordered
// list of components. Objects belong to a scene (or to a template when they
// are a stored prototype) and are created through the engine or the scene.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace gr {

class Engine;
class Scene;

class SceneObject {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

    // Own flag, and whether the object and all its ancestors are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Activates or deactivates; components below are enabled or disabled.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    // The engine of the scene (nullptr for a template's prototype).
    Engine* engine() const { return engine_; }
    bool destroyed() const { return !life_->alive; }
    const std::shared_ptr<Life>& life() const { return life_; }
    // Slash-separated path of names from the scene root ("Level1/Runner").
    std::string path() const;

    // Adds a component of type T; in a running scene it is created and enabled
    // at once (when the object is active) and started before its next frame.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Takes ownership of a ready-made component (used by the content loader).
    Component* Attach(std::unique_ptr<Component> component);
    // Makes room for `count` components in all, so that attaching them does not allocate again.
    void ReserveComponents(size_t count) { components_.reserve(count); }

    // First component of type T (or derived), nullptr when none.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyedFlag()) {
                if (auto* t = As<T>(c.get())) return t;
            }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyedFlag())
                if (auto* t = As<T>(c.get())) out.push_back(t);
    }
    // This object, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->object().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->object().template GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    // The component as a T, or nullptr. A final class has no derived ones, so
    // its exact type tells, much cheaper than a dynamic_cast that misses.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    friend class Engine;
    friend class Scene;
    friend class Component;
    friend class Template;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    Engine* engine_ = nullptr;
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
    bool persistent_ = false;     // survives scene loads
    bool queuedDestroy_ = false;  // destruction requested for the end of the frame
    size_t sceneIndex_ = 0;       // slot in the owning scene's object list
};

}  // namespace gr
