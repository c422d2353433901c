#include "runner/SubCharater.h"

#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/FieldCodec.h"
#include "platform/Label.h"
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
        .Field("handBone", &SubCharater::handBone);
}

void SubCharater::OnCreate() {
    if (levelUpEffectObject) levelUpEffectObject->SetActive(false);
}

}  // namespace gr
