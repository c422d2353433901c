#pragma once
// Maps the objects and components of a cloned tree to their copies, so that
// references inside the tree point into the copy.
#include <unordered_map>

namespace gr {

class Component;
class SceneObject;

class RemapContext {
public:
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    // The copy of `o` (or `c`), or nullptr when it lies outside the cloned tree.
    SceneObject* Map(const SceneObject* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? nullptr : it->second;
    }
    Component* Map(const Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? nullptr : it->second;
    }
};

}  // namespace gr
