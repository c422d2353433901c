#pragma once
// A scene: the objects of one loaded scene (or of the survivors' scene). The
// scene owns its objects; Refs to them test false once destroyed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

namespace gr {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return engine_; }
    // True once the scene runs (its components get their callbacks).
    bool live() const { return live_; }

    // Creates an object (active) as a root, or as the last child of `parent`.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Root objects in order.
    const std::vector<SceneObject*>& roots() const { return roots_; }
    // Object by slash-separated path from the roots ("Level1/Runner"); nullptr when absent.
    SceneObject* Find(std::string_view path) const;
    // First component of type T in hierarchy order (active objects unless asked).
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (SceneObject* r : roots_)
            if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    size_t objectCount() const { return objects_.size(); }

private:
    friend class Engine;
    friend class Transform;
    void AddRoot(SceneObject* o);
    void RemoveRoot(SceneObject* o);
    std::unique_ptr<SceneObject> Take(SceneObject* o);
    void Put(std::unique_ptr<SceneObject> o);

    Engine& engine_;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    bool live_ = false;
};

}  // namespace gr
