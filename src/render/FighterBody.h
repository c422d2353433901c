#pragma once
// A character's body, drawn on the bones of its form (MeshCatalogue.h): the
// parts are instances of the library's cube, sphere, capsule and cone, so a
// crowd of fighters costs no more draw calls than one.
#include <glm/glm.hpp>

#include "platform/core/Math.h"
#include "render/MeshCatalogue.h"

namespace gr {

class MeshPass;
class SceneObject;

class FighterBody {
public:
    // Finds the shapes the parts are made of.
    FighterBody();
    // Adds the parts of the form `form` (standing at world matrix `world`) in `color`,
    // with the accessories of its tier. Returns where its feet are (the shadow's centre).
    vec3 Add(const SceneObject& form, const glm::mat4& world, const Color& color, MeshCatalogue::Composite tier,
             MeshPass& pass) const;

private:
    int cube_, sphere_, capsule_, cone_;
};

}  // namespace gr
