#pragma once
// A breakable wall. The first time a character's body (tagged "Ragdoll") or a
// wall breaker (tagged "WallCollider") hits it, the intact wall vanishes and
// a pre-broken copy takes its place: an explosion scatters and tints what is
// around, the game drops into a short slow motion, and every piece sinks
// away after 2 real seconds and is gone 2 real seconds later. A broken wall
// never breaks again.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Template.h"

namespace gr {

template <class T>
class TypeBuilder;
class Label;
class Renderer;
class SceneObject;

class Wall : public Component {
    GR_COMPONENT(Wall, 0)
public:
    TemplateRef brokenWall;           // the pre-broken wall; each direct child is one piece
    bool flag = false;                // true once the wall has broken
    float radius = 0;                 // reach of the push and the tint around the wall's position
    float force = 0;                  // strength of the explosion, also its fall-off radius
    int layer = -1;                   // layers the push and the tint consider (bit n for layer n; -1 all)
    std::vector<Ref<Renderer>> rend;  // the intact wall's renderers, painted by the final wall run
    Ref<Label> label;                 // the multiplier label, written by the final wall run
    Color color;                      // the pieces' tint, written by the final wall run
    Event<> OnBreak;                  // fired when the wall breaks

    static void Describe(TypeBuilder<Wall>& t);

    // The wall starts intact.
    void OnStart() override;
    // A hit by a body tagged "Ragdoll" or "WallCollider" breaks the wall (once).
    void OnCollision(const Contact& contact) override;

private:
    // Shatters the wall: broken copy, explosion and tint, slow motion, intact wall hidden, OnBreak.
    void Break();
    // One piece: after 2 real seconds it stops colliding, after 2 more it is removed.
    Sequence PieceSequence(Ref<SceneObject> piece);
};

}  // namespace gr
