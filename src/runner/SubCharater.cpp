/*
 * Ties a form to the runner it stands under, if there is one. OnStart searches upward for a
 * CharaterUpgradeSystem and keeps it in mainScript; contacts and punches are then passed on
 * through that reference, and a form without one passes nothing on. A punch begins in the
 * animator: an event in the attack clip calls Attack by name. The content checks work on the
 * authored fields and report a form whose animator could not carry that chain.
 */
#include "runner/SubCharater.h"

#include <string>

#include "flow/Gamemanager.h"
#include "platform/animation/Animator.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Label.h"
#include "runner/CharaterUpgradeSystem.h"

namespace gr {

// The operation name bound here is the string a clip event has to carry. CheckController searches
// the clips for the same spelling, so the two must change together.
void SubCharater::Describe(TypeBuilder<SubCharater>& t) {
    t.Check(&SubCharater::CheckContent);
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
    // Replaces whatever was authored in mainScript and isMainCharater: the form's place in the
    // hierarchy at this moment decides whose it is.
    mainScript = object().GetComponentInParent<CharaterUpgradeSystem>();
    isMainCharater = static_cast<bool>(mainScript);
    // Under a runner enemyCollider goes, otherwise playerCollider. Either may be unset, and then
    // nothing is destroyed.
    Ref<Collider>& unused = isMainCharater ? enemyCollider : playerCollider;
    if (unused) engine().Destroy(unused.get());
}

void SubCharater::OnCollision(const Contact& contact) {
    if (mainScript) mainScript->OnCollisionCallback(contact);
}

// Trigger contacts end in the same runner callback as solid ones.
void SubCharater::OnTrigger(const Contact& contact) {
    if (mainScript) mainScript->OnCollisionCallback(contact);
}

void SubCharater::Attack() {
    // The punch is passed on first, so it reaches the runner even when the conditions below stop
    // the effect.
    if (mainScript) mainScript->Attack();
    Gamemanager* gm = Gamemanager::instance.get();
    if (!gm || !gm->isPlayerREachedEnd || !hitEffect || !handBone) return;
    SceneObject* effect = engine().Instantiate(*hitEffect, handBone->position(), quat(1, 0, 0, 0));
    // Only y changes, by half a turn added to the angle the new object reports: 30 becomes 210.
    vec3 e = effect->transform().localEulerAngles();
    effect->transform().SetLocalEulerAngles(vec3(e.x, e.y + 180, e.z));
}

void SubCharater::CheckContent(ContentCheck& check) const {
    // What the runner and the enemies ask of a form's animator: the parameters they set, the
    // boss's victory state, and a clip whose event lands the punch.
    const std::string field = "SubCharater.animController";
    const Animator* animator = animController.get();
    if (!animator) {
        check.Problem(field, "no animator; the form cannot run, punch or dance (its punch lands by an animation "
                             "event calling Attack)");
    } else {
        // An animator on a child object is reported, yet its controller is still checked, so a
        // single run can show both kinds of problem.
        if (&animator->object() != &object())
            check.Problem(field, "the animator is on " + animator->object().name() +
                                     ", not on the form's root; its events do not reach the SubCharater");
        CheckController(animator->controller.get(), check);
    }
    constexpr Bounds kSpeeds{0, 1000};
    check.Range("SubCharater.movementSpeed", movementSpeed, kSpeeds, "a running speed (path units per second)");
    check.Range("SubCharater.punchTimeMovementSpeed", punchTimeMovementSpeed, kSpeeds,
                "a running speed (path units per second)");
}

void SubCharater::CheckController(const AnimatorController* k, ContentCheck& check) {
    const std::string field = "SubCharater.animController";
    if (!k) {
        check.Problem(field, "the animator has no controller");
        return;
    }
    // Messages name the controller by its asset path, or in plain words when it has none.
    const std::string where = k->assetPath().empty() ? std::string("the controller") : k->assetPath();
    struct Wanted {
        const char* name;
        AnimatorParameterType type;
        const char* typeName;
    };
    static constexpr Wanted kParameters[] = {{"MOVE", AnimatorParameterType::Bool, "Bool"},
                                             {"POSE", AnimatorParameterType::Trigger, "Trigger"},
                                             {"ATTACK", AnimatorParameterType::Trigger, "Trigger"},
                                             {"DANCE", AnimatorParameterType::Trigger, "Trigger"},
                                             {"DanceFact", AnimatorParameterType::Float, "Float"}};
    // A wrong type gives the same message as a missing parameter: MOVE declared as a Trigger is
    // reported as no Bool parameter "MOVE". The negative index has to be ruled out first, because
    // p then indexes the list.
    for (const Wanted& w : kParameters) {
        const int p = k->FindParameter(w.name);
        if (p < 0 || k->parameters[static_cast<size_t>(p)].type != w.type)
            check.Problem(field, where + " has no " + w.typeName + " parameter " + ContentError::Quote(w.name));
    }
    if (k->FindState("Victory") < 0) check.Problem(field, where + " has no state \"Victory\"");
    // One matching event in any state's clip is enough. States without a clip are skipped, and
    // whether a state can be reached is not considered.
    bool lands = false;
    for (const AnimatorState& state : k->states)
        if (const AnimationClip* clip = k->ClipOf(state))
            for (const AnimEvent& e : clip->events) lands = lands || e.op == "Attack";
    if (!lands) check.Problem(field, where + " plays no clip with an event calling \"Attack\"; a punch would never land");
}

}  // namespace gr
