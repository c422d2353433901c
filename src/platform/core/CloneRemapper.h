#pragma once
// What the engine asks, after cloning a tree, to point the copies' references
// into the copy. The class registry (platform/content) answers it from the
// fields every class describes; the engine knows it only through this
// interface, so that the core stays below the content layer.
#include "platform/core/RemapContext.h"

namespace gr {

class Component;

class CloneRemapper {
public:
    virtual ~CloneRemapper() = default;
    // Points the references held by `copy` (a component of a cloned tree) at
    // the copies `map` names; references outside the tree stay as they are.
    virtual void Remap(Component& copy, const RemapContext& map) const = 0;
};

}  // namespace gr
