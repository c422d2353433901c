#pragma once
// Draws its object as a mesh with a material. The instance colour tints the
// material's colour for this renderer alone (drawn colour = material colour x
// colour); switching the component off hides the mesh.
#include <memory>
#include <string>

#include "platform/content/Material.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace gr {

template <class T>
class TypeBuilder;

class Renderer : public Component {
    GR_COMPONENT(Renderer, 0)
public:
    std::shared_ptr<Material> material;  // shared look; none draws plain white
    Color color;                         // instance tint, white by default
    std::string mesh = "cube";           // content name of the shape ("cube", "sphere", "capsule", ...)

    static void Describe(TypeBuilder<Renderer>& t);

    // Sets the instance tint (the shared material stays as it is).
    void SetColor(Color c);
    // The colour drawn: material colour times the instance tint.
    Color drawColor() const;
};

}  // namespace gr
