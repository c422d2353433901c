#pragma once
// Every mesh name content can give a Renderer, and what the frame draws for
// it: a shape of the mesh library (MeshShapes.h), or a composite drawn from
// several shapes:
//   fighter, fighterMedium, fighterLarge
//       a character's body on the bones of its form (Hips, Hips/Spine,
//       Hips/Spine/Head, Hips/Spine/Hand, Hips/LegL, Hips/LegR): each part
//       follows its bone as the animator or the ragdoll moves it, sized by
//       the bone's collider; the medium tier adds shoulder pads and a belt,
//       the large one a chest plate and horns as well
//   confetti
//       a shower of coloured paper falling from the object for a few seconds
// No GL here: validate asks it which names can be drawn.
#include <string_view>

namespace gr {

class MeshCatalogue {
public:
    enum class Composite { None, Fighter, FighterMedium, FighterLarge, Confetti };

    // Whether the frame can draw a Renderer with this mesh name.
    static bool CanDraw(std::string_view mesh);
    // The composite of this name, None for a shape (or an unknown name).
    static Composite CompositeOf(std::string_view mesh);
};

}  // namespace gr
