#pragma once
// A material: the look a renderer draws with. Shared materials are asset
// files ({"type": "Material", "name": "gateRed", "color": "#E04040"}); a
// renderer that changes its colour takes its own copy first.
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace gr {

template <class T>
class TypeBuilder;

class Material : public Asset {
public:
    std::string name;  // shown in tools and logs
    Color color;       // base colour, white by default

    // A copy that belongs to one renderer (changing it leaves the shared one alone).
    std::shared_ptr<Material> Instance() const;

    static void Describe(TypeBuilder<Material>& t);
};

}  // namespace gr
