#include "runner/SubCharater.h"

#include "flow/Gamemanager.h"
#include "platform/animation/Animator.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Label.h"
#include "runner/CharaterUpgradeSystem.h"

namespace gr {

void SubCharater::Describe(TypeBuilder<SubCharater>& t) {
    t.Field("animController", &SubCharater::animController)
        .Field("levelUpEffectObject", &SubCharater::levelUpEffectObject)
        .Field("levelTextLabel", &SubCharater::levelTextLabel)
        .Field("canvas", &SubCharater::canvas)
        .Field("headBone", &SubCharater::headBone)
        .Field("numberOfDance", &SubCharater::numberOfDance)
        .Field("movementSpeed", &SubCharater::movementSpeed)
        .Field("punchTimeMovementSpeed", &SubCharater::punchTimeMovementSpeed)
        .Field("enemyCollider", &SubCharater::enemyCollider)
        .Field("playerCollider", &SubCharater::playerCollider)
        .Field("mainScript", &SubCharater::mainScript)
        .Field("isMainCharater", &SubCharater::isMainCharater)
        .Field("hitEffect", &SubCharater::hitEffect)
        .Field("handBone", &SubCharater::handBone)
        .Op("Attack", &SubCharater::Attack);
}

void SubCharater::OnCreate() {
    if (levelUpEffectObject) levelUpEffectObject->SetActive(false);
}

void SubCharater::OnStart() {
    mainScript = object().GetComponentInParent<CharaterUpgradeSystem>();
    isMainCharater = static_cast<bool>(mainScript);
    Ref<Collider>& unused = isMainCharater ? enemyCollider : playerCollider;
    if (unused) engine().Destroy(unused.get());
}

void SubCharater::OnCollision(const Contact& contact) {
    if (mainScript) mainScript->OnCollisionCallback(contact);
}

void SubCharater::OnTrigger(const Contact& contact) {
    if (mainScript) mainScript->OnCollisionCallback(contact);
}

void SubCharater::Attack() {
    if (mainScript) mainScript->Attack();
    Gamemanager* gm = Gamemanager::instance.get();
    if (!gm || !gm->isPlayerREachedEnd || !hitEffect || !handBone) return;
    SceneObject* effect = engine().Instantiate(*hitEffect, handBone->position(), quat(1, 0, 0, 0));
    vec3 e = effect->transform().localEulerAngles();
    effect->transform().SetLocalEulerAngles(vec3(e.x, e.y + 180, e.z));
}

}  // namespace gr
