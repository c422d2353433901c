/*
 * Builds a stored object tree and owns its objects in creation order, root first. They get neither
 * scene nor engine, so changing their active flags or attaching components notifies nobody.
 */
#include "platform/core/Template.h"

namespace gr {

Template::Template(std::string name) : name_(std::move(name)) {
    objects_.push_back(std::make_unique<SceneObject>(name_));
    root_ = objects_.back().get();
}

Template::~Template() {
    // Children first, so no transform outlives its parent's bookkeeping.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) it->reset();
}

SceneObject* Template::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<SceneObject>(std::move(name)));
    SceneObject* o = objects_.back().get();
    o->transform().SetParent(parent ? parent : &root_->transform(), false);
    return o;
}

}  // namespace gr
