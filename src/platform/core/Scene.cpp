/*
 * Owns a scene's objects in one array, where each object stores its own slot, and lists the
 * parentless ones in order in a second array. Put and Take move ownership in and out of the first,
 * while Transform::SetParent keeps the second in step.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace gr {

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() {
    // All objects are marked dead before the first is freed, so a destructor that checks another
    // object of this scene already sees it destroyed.
    for (auto& o : objects_) o->life_->alive = false;
    objects_.clear();
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<SceneObject>(std::move(name));
    SceneObject* raw = obj.get();
    raw->engine_ = &engine_;
    Put(std::move(obj));
    if (parent)
        raw->transform().SetParent(parent, false);
    else
        AddRoot(raw);
    return raw;
}

SceneObject* Scene::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (SceneObject* r : roots_) {
        // Roots may share a name: if the first "Level1" has no "Runner", the search for
        // "Level1/Runner" goes on to the next "Level1".
        if (r->name() != head || r->destroyed()) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

void Scene::AddRoot(SceneObject* o) {
    if (std::find(roots_.begin(), roots_.end(), o) == roots_.end()) roots_.push_back(o);
}

void Scene::RemoveRoot(SceneObject* o) { roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end()); }

std::unique_ptr<SceneObject> Scene::Take(SceneObject* o) {
    size_t i = o->sceneIndex_;
    std::unique_ptr<SceneObject> out = std::move(objects_[i]);
    // The last object fills the gap, so removal needs no shifting: taking slot 1 of 4 moves slot 3
    // to slot 1. Array order is therefore not creation order.
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->sceneIndex_ = i;
    }
    objects_.pop_back();
    if (!o->transform().parent()) RemoveRoot(o);
    o->scene_ = nullptr;
    return out;
}

void Scene::Put(std::unique_ptr<SceneObject> o) {
    o->scene_ = this;
    o->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(o));
}

}  // namespace gr
