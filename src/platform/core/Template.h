#pragma once
// An object template: a stored object tree (the prototype) that is never part
// of a scene and never runs; Engine::Instantiate clones it.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace gr {

class Template {
public:
    explicit Template(std::string name);
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    const std::string& name() const { return name_; }
    // The prototype's root (created with the template).
    SceneObject& root() { return *root_; }
    const SceneObject& root() const { return *root_; }
    // Adds a prototype object under `parent` (the root when null).
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);

private:
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    SceneObject* root_ = nullptr;
};

using TemplateRef = std::shared_ptr<Template>;

}  // namespace gr
