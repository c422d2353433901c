#pragma once
// A character's body, drawn on the bones of its form (MeshCatalogue.h): the
// parts are instances of the library's cube, sphere, capsule and cone, so a
// crowd of fighters costs no more draw calls than one.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "render/MeshCatalogue.h"

namespace gr {

class MeshPass;
class SceneObject;
class Transform;

class FighterBody {
public:
    // Finds the shapes the parts are made of.
    FighterBody();
    // Adds the parts of the form `form` (standing at world matrix `world`) in `color`,
    // with the accessories of its tier. Returns where its feet are (the shadow's centre).
    // A skeleton carried off by the game (a boss's bones flying along the walls) is
    // drawn where it has gone.
    vec3 Add(const SceneObject& form, const glm::mat4& world, const Color& color, MeshCatalogue::Composite tier,
             MeshPass& pass);

private:
    // The form's Hips: its child, or, once taken elsewhere, the one it had.
    const Transform* HipsOf(const SceneObject& form);

    int cube_, sphere_, capsule_, cone_;
    struct Skeleton {
        Ref<SceneObject> form;
        Ref<Transform> hips;
    };
    std::vector<Skeleton> skeletons_;  // the forms seen, kept while they live
};

}  // namespace gr
