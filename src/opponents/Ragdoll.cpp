/*
 * Switches a form's bones between animation and physics. OnStart walks the hierarchy once, and
 * both switches then work on the two lists it gathered, so a bone added later is not touched.
 */
#include "opponents/Ragdoll.h"

#include "platform/animation/Animator.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace gr {

void Ragdoll::Describe(TypeBuilder<Ragdoll>& t) {
    t.Field("rbs", &Ragdoll::rbs)
        .Field("colls", &Ragdoll::colls)
        .Field("mainBone", &Ragdoll::mainBone)
        .Op("Activatragdoll", &Ragdoll::Activatragdoll)
        .Op("Deactivatragdoll", &Ragdoll::Deactivatragdoll);
}

void Ragdoll::OnStart() {
    // 1. Forget the bones collected before.
    colls.clear();
    rbs.clear();
    // 2-3. The bones below the root, never the root itself.
    for (Transform* child : transform().children()) Collect(*child);
    // 4. Start as one rigid body, not limp.
    Deactivatragdoll();
}

// A bone with neither part is skipped but its children are still visited; the lists can differ in
// length, so an index in one does not match the other.
void Ragdoll::Collect(Transform& bone) {
    SceneObject& o = bone.object();
    if (Collider* c = o.GetComponent<Collider>()) colls.emplace_back(c);
    if (Rigidbody* rb = o.GetComponent<Rigidbody>()) rbs.emplace_back(rb);
    for (Transform* child : bone.children()) Collect(*child);
}

void Ragdoll::Deactivatragdoll() {
    for (auto& c : colls)
        if (c) c->SetEnabled(false);
    for (auto& rb : rbs)
        if (rb) {
            rb->useGravity = false;
            // Kinematic bodies ignore forces, which is why Enemy::Kill activates the ragdoll
            // before pushing its main bone.
            rb->isKinematic = true;
            rb->interpolation = RigidbodyInterpolation::Interpolate;
        }
}

void Ragdoll::Activatragdoll() {
    // Left running, the animator would keep posing the bones against the physics.
    if (Animator* a = object().GetComponent<Animator>()) a->SetEnabled(false);
    for (auto& c : colls)
        if (c) c->SetEnabled(true);
    for (auto& rb : rbs)
        if (rb) {
            rb->useGravity = true;
            rb->isKinematic = false;
        }
}

}  // namespace gr
