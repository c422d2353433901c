#include "runner/Gem.h"

#include "events/GameEvent.h"
#include "flow/Gamemanager.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "runner/SubCharater.h"

namespace gr {

void Gem::Describe(TypeBuilder<Gem>& t) {
    t.Field("pickUpEffect", &Gem::pickUpEffect).Field("pickDiamond", &Gem::pickDiamond).Op("PickUp", &Gem::PickUp);
}

void Gem::OnCreate() {
    if (pickDiamond) pickDiamond->UseClock(clock());
}

void Gem::OnTrigger(const Contact& contact) {
    // 1. Only the runner's form collects: tagged "Ragdoll", with a SubCharater that belongs to the runner.
    SceneObject* other = contact.other;
    if (!other || !other->CompareTag("Ragdoll")) return;  // contract text
    const SubCharater* form = other->GetComponent<SubCharater>();
    if (!form || !form->isMainCharater) return;
    // 2. Pick it up.
    PickUp();
}

void Gem::PickUp() {
    if (pickedUp_) return;
    pickedUp_ = true;
    const vec3 where = transform().position();
    // 1. Counted, and its image flies to the counter.
    if (Gamemanager* gm = Gamemanager::instance.get()) gm->AddGem(where);
    // 2. The pick-up channel.
    if (pickDiamond) pickDiamond->InvokeEvent();
    // 3. The pick-up effect where it was.
    if (pickUpEffect) engine().Instantiate(*pickUpEffect, where, quat(1, 0, 0, 0));
    // 4. Gone.
    engine().Destroy(&object());
}

}  // namespace gr
