#include "flow/Gamemanager.h"

// The showdown at the end of the track: the blend to the boss view, the level
// comparison, the boss's strike or the power phase (the swinging meter or the
// tap-to-charge bar), the final punch in slow motion and the boss's flight
// along the multiplier walls. Also the short slow motions of kills and breaks.
#include <algorithm>
#include <cmath>

#include "flow/Level.h"
#include "flow/SavedProgress.h"
#include "hud/UImanager.h"
#include "opponents/Enemy.h"
#include "opponents/FinalWall.h"
#include "opponents/Ragdoll.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "runner/CharaterUpgradeSystem.h"
#include "runner/SubCharater.h"

namespace gr {

// ---------------------------------------------------------------- slow motion

void Gamemanager::ShowSlowMotion() { StartSlowMotionRequest(slowMotionTime, timedScale); }

// The sequence's parameters keep their documented names; its slowMotionTime is
// the time scale to apply and hides the field of that name on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
void Gamemanager::StartSlowMotionRequest(float timeT, float slowMotionTime) {
    StartSequence(StartSlowMotion(timeT, slowMotionTime));
}

Sequence Gamemanager::StartSlowMotion(float timeT, float slowMotionTime) {
    // 1. Slow time down.
    clock().SetTimeScale(slowMotionTime);
    // 2. Wait, in real seconds.
    co_await RealSeconds(timeT);
    // 3. Absolute, like every writer: the last write wins.
    clock().SetTimeScale(1);
}
#pragma GCC diagnostic pop

// ---------------------------------------------------------------- showdown

SceneObject* Gamemanager::BossForm() const {
    if (!level || !level->mainEnemy || level->mainEnemy->transform().childCount() == 0) return nullptr;
    return &level->mainEnemy->transform().GetChild(0)->object();
}

Enemy* Gamemanager::Boss() const {
    return level && level->mainEnemy ? level->mainEnemy->GetComponent<Enemy>() : nullptr;
}

CharaterUpgradeSystem* Gamemanager::Runner() const {
    return level && level->mainPlayer ? level->mainPlayer->GetComponent<CharaterUpgradeSystem>() : nullptr;
}

void Gamemanager::PlayerReachedEnd() {
    // The showdown runs once per attempt.
    if (showdown_.started) {
        log().Warning("PlayerReachedEnd: the showdown has already started; ignored");
        return;
    }
    // 1. The runner is at the end.
    isPlayerREachedEnd = true;
    if (!level) {
        log().Warning("PlayerReachedEnd: no level is active: there is no showdown");
        return;
    }
    showdown_.started = true;
    engine().journal().Record("reached-end");
    // 2. The boss view.
    SetViewActive(level->mainPlayerCamera, false);
    SetViewActive(level->enemyCamera, true);
    // 3. The showdown goes on once the blend to it ends.
    StartSequence(WaitForCameraBlend());
}

Sequence Gamemanager::WaitForCameraBlend() {
    // 1. The switch to the boss view takes effect this frame.
    co_await EndOfFrame();
    // 2. Checked once per frame from the next frame on.
    do {
        co_await NextFrame();
    } while (mainCamera && mainCamera->IsBlending());
    if (!level) co_return;
    // 3. Both levels, read before anything changes them.
    Enemy* boss = Boss();
    CharaterUpgradeSystem* runner = Runner();
    if (!boss)
        log().Warning("Level \"" + level->object().path() + "\": mainEnemy has no Enemy: the boss counts as level 0");
    if (!runner)
        log().Warning("Level \"" + level->object().path() +
                      "\": mainPlayer has no CharaterUpgradeSystem: the runner counts as level 0");
    const int e = boss ? boss->playerLevel : 0;
    const int p = runner ? runner->playerLevel : 0;
    // 4. The versus panel replaces the level badges.
    HideLevelCanvas();
    if (p < e) {
        // 5. The stronger boss strikes after a pause that slow motion does not stretch.
        engine().journal().Record("showdown-lost", p, std::to_string(e));
        co_await RealSeconds(finalPunchDelay);
        if (!level) co_return;
        if (CharaterUpgradeSystem* r = Runner()) r->TakeDamage();
        if (Enemy* b = Boss()) b->Attack();
        co_return;
    }
    // 6. Ties go to the runner.
    engine().journal().Record("showdown-won", p, std::to_string(e));
    SetViewActive(level->finalWallObject, true);
    ShowSlider();
}

void Gamemanager::HideLevelCanvas() {
    if (!level) return;
    CharaterUpgradeSystem* runner = Runner();
    if (runner && runner->currentCanvas) runner->currentCanvas->object().SetActive(false);
    Enemy* boss = Boss();
    if (!boss) return;
    boss->DisableCanvas();
    // A badge's colour is the image on its first child; white when the badge has none.
    auto badgeColour = [](const Ref<Transform>& badge) {
        if (badge && badge->childCount() > 0)
            if (Image* img = badge->GetChild(0)->object().GetComponent<Image>()) return img->color;
        return Color{};
    };
    auto head = [](const Ref<Transform>& bone, const Component* owner) {
        if (bone) return bone->position();
        return owner ? owner->transform().position() : vec3(0);
    };
    const Enemy* badgeOwner = level->mainBoss ? level->mainBoss.get() : boss;
    if (UImanager* hud = UImanager::instance.get())
        hud->ShowVsUI(head(runner ? runner->currentheadBone : Ref<Transform>(), runner),
                      head(boss->currentheadBone, boss), badgeColour(runner ? runner->currentCanvas : Ref<Transform>()),
                      badgeColour(badgeOwner->currentCanvas));
}

void Gamemanager::ShowSlider() {
    // Tap-to-charge mode.
    if (useTapToChargeSlider) {
        StartTapToCharge();
        return;
    }
    // Meter mode: the meter swings by itself and calls SliderStopped when the player taps.
    SceneObject* form = BossForm();
    if (!form || !form->GetComponent<SubCharater>()) {
        // Nothing would ever stop the showdown: charge by tapping instead.
        log().Warning("The boss has no form with a SubCharater for the power meter: using the tap-to-charge bar");
        StartTapToCharge();
        return;
    }
    if (!slider) {
        log().Warning("Gamemanager \"" + object().path() + "\" has no slider template: using the tap-to-charge bar");
        StartTapToCharge();
        return;
    }
    vec3 at(0);
    quat turn(1, 0, 0, 0);
    if (sliderSpawnPosition) {
        at = sliderSpawnPosition->position();
        turn = sliderSpawnPosition->rotation();
    } else {
        log().Warning("Gamemanager \"" + object().path() +
                      "\" has no sliderSpawnPosition: the power meter is spawned at the origin");
    }
    currentslider = engine().Instantiate(*slider, at, turn);
}

void Gamemanager::StartTapToCharge() {
    SetViewActive(tapToCharageSliderPanel, true);
    StartSequence(TapToCharge());
}

Sequence Gamemanager::TapToCharge() {
    // 1. Begin on the next frame.
    co_await NextFrame();
    // 2. Time, charge and tick all start at 0.
    float t = 0, c = 0, k = 0;
    // 3. Until the phase's time runs out:
    while (t < tapChargeTime) {
        // 3.1 Wait a frame.
        co_await NextFrame();
        // 3.2 Its game time counts into the phase and into the tick.
        const float dt = static_cast<float>(clock().deltaTime());
        t += dt;
        k += dt;
        // 3.3 A release counts only on the frame a tick completes; a tick without one drains.
        if (k > tapTimeDelay) {
            k = 0;
            if (input().GetMouseButtonUp())
                c += tapDelataVal;
            else
                c -= reductionRateMul;
        }
        // 3.4 The charge stays within 0 and 1.
        c = std::clamp(c, 0.0f, 1.0f);
        // 3.5 The bar moves most of the way to the charge.
        if (Image* bar = tapToCharageSliderBG.get()) bar->SetFillAmount(bar->fillAmount + 0.9f * (c - bar->fillAmount));
    }
    // 4. The panel goes a game second later.
    Invoke(&Gamemanager::HidePanel, 1);
    // 5. The charge is the punch's power.
    SliderStopped(c);
}

void Gamemanager::HidePanel() { SetViewActive(tapToCharageSliderPanel, false); }

float Gamemanager::PunchPower(float value) {
    if (std::isnan(value)) return 0;
    const float hundredfold = value * 100.0f;
    const float rounded = std::nearbyint(hundredfold);  // the default rounding: ties to even
    return rounded / 100.0f * 100.0f;
}

float Gamemanager::FinalRatio(float power, int p, int e) {
    if (e == 0) return 1.0f;
    const float x = 1.0f + power * (static_cast<float>(p) / static_cast<float>(e) - 1.0f) / 100.0f;
    return std::nearbyint(10.0f * x) / 10.0f;
}

void Gamemanager::SliderStopped(float value) {
    // 1. Tell the value.
    log().Warning("*************The Value we got is " + FormatFloat(value));  // contract text
    // 2. The punch power, in percent.
    if (std::isnan(value)) log().Warning("The power value is not a number: the punch has no power");
    finalPunchPower = PunchPower(value);
    showdown_.punchThrown = true;
    engine().journal().Record("punch-power", static_cast<long long>(finalPunchPower));
    // 3. Throw the punch.
    FinalPunch();
    // 4. Slow motion for the punch.
    clock().SetTimeScale(finalPunchSlowMotion);
    // 5. In game seconds, so it passes at the reduced rate.
    Invoke(&Gamemanager::EndSlowmotion, slowmotionTime);
    // 6. The versus panel goes.
    if (UImanager* hud = UImanager::instance.get()) hud->HideVsPanel();
}

void Gamemanager::FinalPunch() {
    // 1. The boss's badge goes.
    if (Enemy* boss = Boss()) boss->DisableCanvas();
    // 2. The boss's body stops moving.
    if (SceneObject* form = BossForm())
        if (Rigidbody* body = form->GetComponent<Rigidbody>()) body->constraints = RigidbodyConstraints::FreezeAll;
    // 3. The runner throws the punch.
    if (CharaterUpgradeSystem* runner = Runner())
        runner->AttackFinalEnemy();
    else
        log().Warning("FinalPunch: the level has no runner to throw the punch");
    // 4. The wall view.
    if (level) {
        SetViewActive(level->enemyCamera, false);
        SetViewActive(level->finalWallCamera, true);
    }
    // 5. The power meter goes.
    if (currentslider) currentslider->SetActive(false);
}

void Gamemanager::EndSlowmotion() { clock().SetTimeScale(1); }

void Gamemanager::AttackEnemy() {
    // The punch lands once, and only the final punch thrown by SliderStopped.
    if (!showdown_.punchThrown || showdown_.punchLanded) {
        log().Warning(showdown_.punchLanded ? "AttackEnemy: the final punch has already landed; ignored"
                                            : "AttackEnemy: no final punch was thrown; ignored");
        return;
    }
    showdown_.punchLanded = true;
    if (!level) return;
    // 1. The boss's root bone.
    SceneObject* form = BossForm();
    Ragdoll* ragdoll = form ? form->GetComponent<Ragdoll>() : nullptr;
    Transform* bone = ragdoll && ragdoll->mainBone ? &ragdoll->mainBone->transform() : nullptr;
    if (!bone) log().Warning("AttackEnemy: the boss has no ragdoll with a mainBone: nothing is carried along the walls");
    FinalWall* wall = level->finalWall.get();
    if (!wall && level->finalWallObject) wall = level->finalWallObject->GetComponent<FinalWall>();
    Transform* holder = wall ? wall->mainObjectHolder.get() : nullptr;
    if (bone && holder) {
        // 2. The holder goes to the bone and shows.
        holder->SetPosition(bone->position());
        holder->object().SetActive(true);
        // 3. The holder carries the bone from here, where it is now.
        bone->SetParent(holder, true);
    }
    // 4. The boss falls limp.
    if (ragdoll) ragdoll->Activatragdoll();
    // 5. The limbs hang from the carried root.
    if (bone)
        if (Rigidbody* rb = bone->object().GetComponent<Rigidbody>()) {
            rb->useGravity = false;
            rb->isKinematic = true;
            rb->constraints = RigidbodyConstraints::FreezeAll;
        }
    showdown_.carriedBone = bone;
    // 6. The levels again, and the multiplier they earn with the punch's power.
    Enemy* boss = Boss();
    CharaterUpgradeSystem* runner = Runner();
    const int e = boss ? boss->playerLevel : 0;
    const int p = runner ? runner->playerLevel : 0;
    if (e == 0) log().Warning("The boss's level is 0: the reward multiplier is 1");
    currentFinalRatio = FinalRatio(finalPunchPower, p, e);
    engine().journal().Record("final-ratio", std::lround(currentFinalRatio * 10), FormatFloat(currentFinalRatio));
    // 7. The boss flies along the walls to the one of its ratio.
    if (!wall) {
        log().Warning("Level \"" + level->object().path() + "\" has no FinalWall: the boss arrives at once");
        EnemyReachedEnd();
        return;
    }
    Ref<Gamemanager> self(this);
    wall->MoveEnemy(
        currentFinalRatio,
        [self] {
            if (self) self->EnemyReachedEnd();
        },
        bone);
}

void Gamemanager::EnemyReachedEnd() {
    // 1. The boss drops as a ragdoll.
    Transform* bone = showdown_.carriedBone.get();
    if (bone)
        if (Rigidbody* rb = bone->object().GetComponent<Rigidbody>()) {
            rb->useGravity = true;
            rb->isKinematic = false;
            rb->constraints = RigidbodyConstraints::None;
        }
    // 2. Tell the gems picked up.
    log().Warning(std::to_string(gemCollected) + " Gem collected!");  // contract text
    // 3. The reward, truncated toward zero (and kept within what a count can hold).
    const float product = currentFinalRatio * static_cast<float>(gemCollected);
    int reward = 0;
    if (product >= 2147483520.0f)
        reward = 2147483647;
    else if (product > 0)
        reward = static_cast<int>(product);
    const vec3 at = bone ? bone->position() : vec3(0);
    engine().journal().Record(SavedProgress::kReward, reward, std::to_string(gemCollected));
    StartSequence(SpawnUIWithDelay(reward, at));
    // 4. Record the win.
    GameWin();
}


}  // namespace gr
