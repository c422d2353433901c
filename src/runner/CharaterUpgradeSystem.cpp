#include "runner/CharaterUpgradeSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "events/GameEvent.h"
#include "flow/Gamemanager.h"
#include "flow/SavedProgress.h"
#include "hud/FlyingText.h"
#include "opponents/Enemy.h"
#include "opponents/Ragdoll.h"
#include "platform/animation/Animator.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/paths/PathClasses.h"
#include "platform/paths/PathCreator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Label.h"
#include "runner/LevelMath.h"
#include "runner/MultiplayerGate.h"
#include "runner/Obstacles.h"
#include "runner/PickObjects.h"
#include "runner/SubCharater.h"

namespace gr {

namespace {

// Animator parameters of the runner's forms (made once, so setting them every frame allocates nothing).
const std::string kMove = "MOVE";  // contract text
const std::string kPose = "POSE";  // contract text
const std::string kAttack = "ATTACK";  // contract text
const std::string kDance = "DANCE";  // contract text
const std::string kDanceFact = "DanceFact";  // contract text

// Raises a channel when it is set.
void Raise(const std::shared_ptr<GameEvent>& channel) {
    if (channel) channel->InvokeEvent();
}

// The size of a level change, as the floating label shows it (-2^31 has no positive int: shown as 2^31 - 1).
int Magnitude(long long change) {
    return static_cast<int>(std::min<long long>(change < 0 ? -change : change, INT_MAX));
}

}  // namespace

void CharaterUpgradeSystem::Describe(TypeBuilder<CharaterUpgradeSystem>& t) {
    t.Check(&CharaterUpgradeSystem::CheckContent);
    t.Field("characterData", &CharaterUpgradeSystem::characterData)
        .Field("pathCreator", &CharaterUpgradeSystem::pathCreator)
        .Field("endPosition", &CharaterUpgradeSystem::endPosition)
        .Field("endPositionDistance", &CharaterUpgradeSystem::endPositionDistance)
        .Field("roationOffsetZ", &CharaterUpgradeSystem::roationOffsetZ)
        .Field("endOfPathInstruction", &CharaterUpgradeSystem::endOfPathInstruction)
        .Field("headPosition", &CharaterUpgradeSystem::headPosition)
        .Field("headPosition_NoWobble", &CharaterUpgradeSystem::headPosition_NoWobble)
        .Field("footPosition", &CharaterUpgradeSystem::footPosition)
        .Field("levelUpObject", &CharaterUpgradeSystem::levelUpObject)
        .Field("playerLevel", &CharaterUpgradeSystem::playerLevel)
        .Field("dragSpeed", &CharaterUpgradeSystem::dragSpeed)
        .Field("lastPosition", &CharaterUpgradeSystem::lastPosition)
        .Field("xTotal", &CharaterUpgradeSystem::xTotal)
        .Field("xMin", &CharaterUpgradeSystem::xMin)
        .Field("xMax", &CharaterUpgradeSystem::xMax)
        .Field("delayInLevelup", &CharaterUpgradeSystem::delayInLevelup)
        .Field("growTime", &CharaterUpgradeSystem::growTime)
        .Field("growEase", &CharaterUpgradeSystem::growEase)
        .Field("currentCanvas", &CharaterUpgradeSystem::currentCanvas)
        .Field("currentheadBone", &CharaterUpgradeSystem::currentheadBone)
        .Field("movementSpeed", &CharaterUpgradeSystem::movementSpeed)
        .Field("punchTimeMovementSpeed", &CharaterUpgradeSystem::punchTimeMovementSpeed)
        .Field("animController", &CharaterUpgradeSystem::animController)
        .Field("currentCharacter", &CharaterUpgradeSystem::currentCharacter)
        .Field("distanceTravelled", &CharaterUpgradeSystem::distanceTravelled)
        .Field("isGameStart", &CharaterUpgradeSystem::isGameStart)
        .Field("prevX", &CharaterUpgradeSystem::prevX)
        .Field("currentLevelUpdata", &CharaterUpgradeSystem::currentLevelUpdata)
        .Field("isPlayerDead", &CharaterUpgradeSystem::isPlayerDead)
        .Field("isPunchTime", &CharaterUpgradeSystem::isPunchTime)
        .Field("reachedEnd", &CharaterUpgradeSystem::reachedEnd)
        .Field("playerDead", &CharaterUpgradeSystem::playerDead)
        .Field("currentEnemyToAttack", &CharaterUpgradeSystem::currentEnemyToAttack)
        .Field("x", &CharaterUpgradeSystem::x)
        .Field("numberOfDance", &CharaterUpgradeSystem::numberOfDance)
        .Field("levelUp", &CharaterUpgradeSystem::levelUp)
        .Field("levelDowm", &CharaterUpgradeSystem::levelDowm)
        .Field("punch", &CharaterUpgradeSystem::punch)
        .Field("getPunched", &CharaterUpgradeSystem::getPunched)
        .Field("levelStart", &CharaterUpgradeSystem::levelStart)
        .Field("runStart", &CharaterUpgradeSystem::runStart)
        .Field("tranformUp", &CharaterUpgradeSystem::tranformUp)
        .Field("transformDown", &CharaterUpgradeSystem::transformDown)
        .Op("UpdateXlimits", &CharaterUpgradeSystem::UpdateXlimits)
        .Op("UpdateCharacter", &CharaterUpgradeSystem::UpdateCharacter)
        .Op("UpdateSize", &CharaterUpgradeSystem::UpdateSize)
        .Op("SpawnLevelUpEffect", &CharaterUpgradeSystem::SpawnLevelUpEffect)
        .Op("Attack", &CharaterUpgradeSystem::Attack)
        .Op("TakeDamage", &CharaterUpgradeSystem::TakeDamage)
        .Op("AttackFinalEnemy", &CharaterUpgradeSystem::AttackFinalEnemy)
        .Op("GameWin", &CharaterUpgradeSystem::GameWin);
}

void CharaterUpgradeSystem::OnCreate() {
    for (auto* channel : {&levelUp, &levelDowm, &punch, &getPunched, &levelStart, &runStart, &tranformUp, &transformDown})
        if (*channel) (*channel)->UseClock(clock());
}

void CharaterUpgradeSystem::OnStart() {
    // 1. Not punching; the level has started.
    isPunchTime = false;
    if (levelStart) levelStart->InvokeEvent();

    // 2. Character choice through the game controller.
    if (Gamemanager* gm = Gamemanager::instance.get()) {
        if (gm->islevelBasedCharacter)
            gm->currentCharacter = characterData;
        else
            characterData = gm->currentCharacter;
    } else {
        log().Warning("Runner \"" + object().path() + "\" found no Gamemanager: it keeps its own character");
    }

    // 3. Standing, not beaten, with the sideways range measured once.
    isGameStart = false;
    xTotal = std::fabs(xMin) + std::fabs(xMax);
    isPlayerDead = false;

    // 4-5. On the path where it stands, one frame's run ahead (without a path it stays put).
    if (pathCreator) {
        distanceTravelled = pathCreator->GetClosestDistanceAlongPath(transform().position()) +
                            movementSpeed * static_cast<float>(clock().deltaTime());
        PlaceOnPath(distanceTravelled);
    }

    // 6. Level and first form.
    CalculatePlayerLevel();
    std::optional<LevelUpData> data = GetLevelData();
    if (!data) {
        log().Warning("Runner \"" + object().path() + "\": the form table of character \"" +
                      (characterData ? characterData->characterID : std::string()) + "\" has no form for level " +
                      std::to_string(playerLevel));
    } else {
        currentLevelUpdata = *data;
        SpawnCharater(currentLevelUpdata);
    }

    // 7. No steering yet.
    prevX = 0;

    // 8. The level label.
    WriteLevelLabel();

    // 9. Where the run ends along the path.
    if (endPosition && pathCreator)
        endPositionDistance = pathCreator->GetClosestDistanceAlongPath(endPosition->position());
}

void CharaterUpgradeSystem::PlaceOnPath(float d) {
    PlaceOnPath(pathCreator->GetPointAtDistance(d, endOfPathInstruction), d);
}

void CharaterUpgradeSystem::PlaceOnPath(const vec3& p, float d) {
    transform().SetPosition(p);
    const vec3 e = QuatToEuler(pathCreator->GetRotationAtDistance(d, endOfPathInstruction));
    roationOffsetZ = 90;
    transform().SetRotation(EulerToQuat(vec3(e.x, e.y, e.z + roationOffsetZ)));
}

void CharaterUpgradeSystem::OnUpdate() {
    // 1. Follow points, kept on the form even after the runner has been beaten.
    Transform* form = currentCharacter ? &currentCharacter->transform() : nullptr;
    if (currentheadBone && headPosition) headPosition->SetPosition(currentheadBone->position());
    if (form && footPosition) footPosition->SetPosition(form->position());
    if (headPosition_NoWobble && form && currentheadBone) {
        const vec3 f = form->position();
        headPosition_NoWobble->SetPosition(vec3(f.x, currentheadBone->position().y, f.z));
    }

    // 2. A beaten runner does nothing more.
    if (isPlayerDead) return;

    // 3. The label canvas floats at the head.
    if (currentheadBone && currentCanvas) currentCanvas->SetPosition(currentheadBone->position());

    // 4. The run.
    const Input& in = input();
    if (isGameStart && pathCreator) {
        if (animController) animController->SetBool(kMove, true);
        const float speed = isPunchTime ? punchTimeMovementSpeed : movementSpeed;
        distanceTravelled += speed * static_cast<float>(clock().deltaTime());
        const vec3 p = pathCreator->GetPointAtDistance(distanceTravelled, endOfPathInstruction);
        const vec3 l = form ? form->localPosition() : vec3(0);

        // Steering is relative: a press starts from where the pointer is now.
        if (in.GetMouseButtonDown()) lastPosition = in.mousePosition();
        if (in.GetMouseButton()) {
            const float width = engine().screenSize().x;
            const float drag = width > 0 ? (in.mousePosition().x - lastPosition.x) * dragSpeed / width : 0.0f;
            prevX = l.x + xTotal * drag;
        }
        x = std::min(std::max(prevX, xMin), xMax);
        if (form) form->SetLocalPosition(vec3(x, l.y, l.z));

        PlaceOnPath(p, distanceTravelled);
        const float end = endPosition ? endPositionDistance : pathCreator->length();
        if (distanceTravelled >= end) StopPlayer();
    }

    // 5. Where the pointer was this frame.
    lastPosition = in.mousePosition();
}

void CharaterUpgradeSystem::StopPlayer() {
    isGameStart = false;
    if (animController) animController->SetBool(kMove, false);
    reachedEnd.Invoke();
    if (animController) animController->SetTrigger(kPose);
    // The form slides back to the middle of the track.
    if (!currentCharacter) return;
    Transform* ft = &currentCharacter->transform();
    tweens()
        .Value([ft] { return ft->localPosition().x; }, 0.0f, 0.5f,
               [ft](float v) {
                   vec3 l = ft->localPosition();
                   l.x = v;
                   ft->SetLocalPosition(l);
               })
        .BindTo(currentCharacter->life());
}

void CharaterUpgradeSystem::UpdateXlimits(float _newAbsoluteLimit) {
    xMin = -_newAbsoluteLimit;
    xMax = _newAbsoluteLimit;
}

int CharaterUpgradeSystem::GetPlayerLevel() const {
    if (!characterData) return -1;
    // An odd saved count (negative, or past the level range) still gives a level in range.
    return ClampLevel(static_cast<long long>(SavedProgress(engine()).UpgradesBought(characterData->characterID)) + 1);
}

void CharaterUpgradeSystem::CalculatePlayerLevel() {
    if (characterData) playerLevel = GetPlayerLevel();
}

std::optional<LevelUpData> CharaterUpgradeSystem::GetLevelData() {
    if (!characterData) return std::nullopt;
    auto& table = characterData->levelUpCharater;
    int found = -1;
    for (size_t k = 0; k < table.size(); ++k)
        if (table[k].id == playerLevel) {
            found = static_cast<int>(k);
            break;
        }
    if (found < 0) found = GetClosestIndex();
    if (found < 0) return std::nullopt;
    table[static_cast<size_t>(found)].index = found;
    return table[static_cast<size_t>(found)];
}

int CharaterUpgradeSystem::GetClosestIndex() const {
    if (!characterData || characterData->levelUpCharater.empty()) return -1;
    const auto& table = characterData->levelUpCharater;
    const int n = static_cast<int>(table.size());
    if (playerLevel < table.front().id) return -1;
    if (playerLevel > table.back().id) return n - 1;
    for (int i = 0; i + 1 < n; ++i)
        if (table[static_cast<size_t>(i)].id < playerLevel && playerLevel < table[static_cast<size_t>(i) + 1].id)
            return i;
    return -1;  // a table whose ids do not rise
}

void CharaterUpgradeSystem::SpawnCharater(const LevelUpData& tempData) {
    // 1. The previous form's canvas went to the runner; it goes now.
    if (currentCanvas) engine().Destroy(&currentCanvas->object());

    // 2. The old form and where it stood.
    SceneObject* old = currentCharacter.get();
    vec3 p = old ? old->transform().localPosition() : vec3(0);

    // 3. Tell the character-bound objects.
    if (Gamemanager* gm = Gamemanager::instance.get()) gm->updateCharacter.Invoke();

    // 4. The body of the entry.
    const auto& table = characterData->levelUpCharater;
    if (tempData.index < 0 || static_cast<size_t>(tempData.index) >= table.size() ||
        !table[static_cast<size_t>(tempData.index)].objectToSpawn) {
        log().Warning("Runner \"" + object().path() + "\": form entry " + std::to_string(tempData.index) +
                      " of character \"" + characterData->characterID + "\" has no body to spawn");
        return;
    }
    const Template& body = *table[static_cast<size_t>(tempData.index)].objectToSpawn;

    // 5. The new form, under the runner where the old one stood.
    SceneObject* form = engine().Instantiate(body, transform().TransformPoint(p), quat(1, 0, 0, 0), &transform());
    currentCharacter = form;
    form->transform().SetLocalScale(vec3(1));

    // 6. Take over the form's pieces.
    if (SubCharater* s = form->GetComponent<SubCharater>()) {
        if (s->canvas) {
            s->canvas->transform().SetParent(&transform(), true);
            currentCanvas = Ref<Transform>(&s->canvas->transform());
        } else {
            currentCanvas.reset();
        }
        currentheadBone = s->headBone;
        animController = s->animController;
        numberOfDance = s->numberOfDance;
        movementSpeed = s->movementSpeed;
        punchTimeMovementSpeed = s->punchTimeMovementSpeed;
    }

    // 7. Target size, with the selected character's factor.
    const float target = tempData.scale * ScaleFactor();

    // 8. Grow from the old form's size, or show at full size from the next tween step.
    Transform* ft = &form->transform();
    float duration = 0;
    if (old && target != ft->localScale().x) {
        ft->SetLocalScale(old->transform().localScale());
        duration = growTime;
    } else {
        ft->SetLocalScale(vec3(0.7f * target));
    }
    tweens()
        .Vector([ft] { return ft->localScale(); }, vec3(target), duration, [ft](vec3 s) { ft->SetLocalScale(s); })
        .SetEase(growEase)
        .BindTo(form->life());

    // 9. The old form goes.
    if (old) engine().Destroy(old);

    // 10. The form faces the runner's way.
    ft->SetLocalRotation(quat(1, 0, 0, 0));

    // 11. First spawn of the scene: the runner's own yaw is cleared.
    if (!old) {
        vec3 e = transform().localEulerAngles();
        transform().SetLocalEulerAngles(vec3(e.x, 0, e.z));
    }
}

void CharaterUpgradeSystem::UpdateCharacter() {
    CalculatePlayerLevel();
    std::optional<LevelUpData> data = GetLevelData();
    if (!data) {
        log().Warning("Runner \"" + object().path() + "\": no form for level " + std::to_string(playerLevel) +
                      "; the form stays");
        return;
    }
    currentLevelUpdata = *data;
    SpawnCharater(currentLevelUpdata);
    WriteLevelLabel();
}

void CharaterUpgradeSystem::ChangeCharacter(std::shared_ptr<CharacterLevelUpData> newCharacter) {
    characterData = std::move(newCharacter);
    UpdateCharacter();
}

float CharaterUpgradeSystem::ScaleFactor() const {
    if (Gamemanager* gm = Gamemanager::instance.get())
        if (gm->currentCharacter) return gm->currentCharacter->AdjustScaleFactor;
    return characterData ? characterData->AdjustScaleFactor : 1.0f;
}

void CharaterUpgradeSystem::UpdateSize(float size) {
    if (!currentCharacter) return;
    Transform* ft = &currentCharacter->transform();
    tweens()
        .Vector([ft] { return ft->localScale(); }, vec3(size), growTime, [ft](vec3 s) { ft->SetLocalScale(s); })
        .SetEase(growEase)
        .BindTo(currentCharacter->life());
}

void CharaterUpgradeSystem::LevelUp(int level, const std::string& c) {
    // 1-2. The form for the new level: another body, or the same body at another size.
    if (std::optional<LevelUpData> e = GetLevelData()) {
        if (e->objectToSpawn != currentLevelUpdata.objectToSpawn) {
            SpawnCharater(*e);
            if (c == "+") Raise(tranformUp);  // contract text
            if (c == "-") Raise(transformDown);  // contract text
        } else {
            UpdateSize(e->scale * ScaleFactor());
        }
        currentLevelUpdata = *e;
    }

    // 3. The level label.
    WriteLevelLabel();

    // 4. The floating label of the change, on the form's canvas.
    if (levelUpObject && currentCanvas) {
        SceneObject* flying = engine().Instantiate(*levelUpObject, currentCanvas.get());
        if (FlyingText* text = flying->GetComponent<FlyingText>()) text->UpdateLabel(c + std::to_string(level));
    }

    // 5. The effect.
    SpawnLevelUpEffect();
}

Sequence CharaterUpgradeSystem::LevelUpAfterDelay(int levelChange) {
    // 1. The next physics step.
    co_await PhysicsStep();
    // 2. The delay, in game time.
    co_await GameSeconds(delayInLevelup);
    // 3. The rise won from the enemy (taken when the punch landed: that enemy is forgotten by now).
    LevelUp(levelChange, "+");  // contract text
}

void CharaterUpgradeSystem::SpawnLevelUpEffect() {
    if (!currentCharacter) return;
    SubCharater* s = currentCharacter->GetComponent<SubCharater>();
    if (!s || !s->levelUpEffectObject) return;
    s->levelUpEffectObject->SetActive(false);
    s->levelUpEffectObject->SetActive(true);
}

void CharaterUpgradeSystem::OnCollisionCallback(const Contact& coll) {
    SceneObject* o = coll.other;
    if (!o || o->destroyed()) return;
    // The first that matches: a pickup, an enemy (the part touched is a child of the enemy's
    // object), a gate, an obstacle.
    if (PickObjects* p = o->GetComponent<PickObjects>()) {
        TouchPickup(*p);
        return;
    }
    Transform* parent = o->transform().parent();
    if (Enemy* e = parent ? parent->object().GetComponent<Enemy>() : nullptr) {
        TouchEnemy(*e);
        return;
    }
    if (MultiplayerGate* g = o->GetComponent<MultiplayerGate>()) {
        TouchGate(*g);
        return;
    }
    if (o->GetComponent<Obstacles>()) TouchObstacle();
}

void CharaterUpgradeSystem::TouchPickup(PickObjects& pickup) {
    // Its amount goes onto the level, and it is gone.
    const int change = pickup.LEVEL_CHANGE;
    playerLevel = ClampLevel(static_cast<long long>(playerLevel) + change);
    engine().Destroy(&pickup.object());
    if (change > 0) {
        Raise(levelUp);
        LevelUp(change, "+");  // contract text
    } else if (change < 0) {
        Raise(levelDowm);
        LevelUp(Magnitude(change), "-");  // contract text
    }
}

void CharaterUpgradeSystem::TouchEnemy(Enemy& e) {
    // A runner already beaten (its ragdoll falling onto the enemy) is not beaten again.
    if (isPlayerDead || e.isDead) return;
    if (playerLevel < e.playerLevel) {
        // The enemy is stronger: the runner is beaten.
        MarkBeaten();
        isPunchTime = true;
        e.Attack();
        Raise(getPunched);
        AddForceAtAngle(5000, 90);
        if (animController) animController->SetEnabled(false);
        playerDead.Invoke();
        return;
    }
    // The runner beats it (a tie goes to the runner); the punch lands later, in Attack.
    playerLevel = ClampLevel(static_cast<long long>(playerLevel) + e.LEVEL_CHANGE);
    if (e.LEVEL_CHANGE > 0) Raise(levelUp);
    if (e.LEVEL_CHANGE < 0) Raise(levelDowm);
    if (animController) animController->SetTrigger(kAttack);
    isPunchTime = true;
    Raise(punch);
    currentEnemyToAttack = &e;
    e.isDead = true;
}

void CharaterUpgradeSystem::TouchGate(MultiplayerGate& g) {
    // A gate acts once.
    if (!g.isActive) return;
    g.isActive = false;
    const int old = playerLevel;
    log().Warning(std::to_string(old));
    const long long result = MultiplayerGate::Apply(g.gateType, old, g.LEVEL_CHANGE);
    if (g.gateType == GateType::MUL || g.gateType == GateType::ADD) Raise(levelUp);
    if (g.gateType == GateType::DIV || g.gateType == GateType::SUB) Raise(levelDowm);
    playerLevel = ClampLevel(result);
    const int now = playerLevel;
    if (now < old) LevelUp(old - now, "-");  // contract text
    if (now > old) LevelUp(now - old, "+");  // contract text
}

void CharaterUpgradeSystem::TouchObstacle() {
    // An obstacle beats the runner.
    if (isPlayerDead) return;
    MarkBeaten();
    isPunchTime = true;
    AddForceAtAngle(5000, 90);
    if (animController) animController->SetEnabled(false);
    playerDead.Invoke();
    Raise(getPunched);
}

void CharaterUpgradeSystem::MarkBeaten() {
    isPlayerDead = true;
    if (currentCanvas) currentCanvas->object().SetActive(false);
}

void CharaterUpgradeSystem::Attack() {
    // 1. No enemy remembered: the final punch on the boss.
    Enemy* e = currentEnemyToAttack.get();
    if (!e) {
        if (Gamemanager* gm = Gamemanager::instance.get()) gm->AttackEnemy();
        return;
    }
    // 2. The level won from it shows after a delay.
    const int change = e->LEVEL_CHANGE;
    if (change > 0) StartSequence(LevelUpAfterDelay(change));
    // 3. Thrown away from the side of the track the form is on.
    e->Kill(x < 0 ? -45.0f : -135.0f);
    // 4. Back to running speed; the enemy is done with, so the next punch without one is the final punch.
    isPunchTime = false;
    currentEnemyToAttack.reset();
}

void CharaterUpgradeSystem::TakeDamage() {
    if (isPlayerDead) return;  // beaten once only
    Raise(getPunched);
    MarkBeaten();
    AddForceAtAngle(5000, 90);
    if (animController) animController->SetEnabled(false);
    playerDead.Invoke();
    isPunchTime = false;
}

void CharaterUpgradeSystem::AttackFinalEnemy() {
    if (animController) animController->SetTrigger(kAttack);
    Raise(punch);
}

void CharaterUpgradeSystem::GameWin() {
    // Never fails outward: without an animator there is nothing to set.
    if (!animController) {
        log().Warning("no parameter!");  // contract text
        return;
    }
    animController->SetTrigger(kDance);
    animController->SetFloat(kDanceFact, static_cast<float>(random().Range(0, numberOfDance)));
}

vec3 CharaterUpgradeSystem::ForceAtAngle(float force, float angle) {
    const float a = angle * 0.017453292f;
    return vec3(std::cos(a) * force, force * 0.84147096f, std::sin(a) * force);
}

void CharaterUpgradeSystem::AddForceAtAngle(float force, float angle) {
    Ragdoll* ragdoll = currentCharacter ? currentCharacter->GetComponent<Ragdoll>() : nullptr;
    if (!ragdoll) return;
    ragdoll->Activatragdoll();
    if (ragdoll->mainBone) ragdoll->mainBone->AddForce(ForceAtAngle(force, angle), ForceMode::Force);
}

void CharaterUpgradeSystem::WriteLevelLabel() {
    if (!currentCharacter) return;
    if (SubCharater* s = currentCharacter->GetComponent<SubCharater>())
        if (s->levelTextLabel) s->levelTextLabel->SetText("LVL." + std::to_string(playerLevel));  // contract text
}

void CharaterUpgradeSystem::CheckContent(ContentCheck& check) const {
    check.NeedOnRoot<FlyingText>(levelUpObject, "FlyingText", "CharaterUpgradeSystem.levelUpObject");
    if (playerLevel < 1)
        check.Problem("CharaterUpgradeSystem.playerLevel",
                      std::to_string(playerLevel) + " is below 1; a runner's level runs from 1 to 10000000");
    if (reachedEnd.wiredCount() == 0)
        check.Problem("CharaterUpgradeSystem.reachedEnd",
                      "wired to nothing; the run would never end (wire it to the game controller's PlayerReachedEnd)");
    // Steering: a drag speed and a sideways range the runner can be played with.
    check.Range("CharaterUpgradeSystem.dragSpeed", dragSpeed, Bounds{0, 100},
                "the drag speed (at 1 a drag across the screen crosses the whole sideways range)");
    constexpr Bounds kSideways{-1000, 1000};
    const std::string what = "a sideways offset of the form";
    check.Range("CharaterUpgradeSystem.xMin", xMin, kSideways, what);
    check.Range("CharaterUpgradeSystem.xMax", xMax, kSideways, what);
    if (xMin > xMax && xMin <= kSideways.hi && xMax >= kSideways.lo)
        check.Problem("CharaterUpgradeSystem.xMax", ContentCheck::Number(xMax) + " is below xMin (" +
                                                        ContentCheck::Number(xMin) +
                                                        "); the form's sideways range runs from xMin up to xMax");
    constexpr Bounds kSeconds{0, 60};
    check.Range("CharaterUpgradeSystem.delayInLevelup", delayInLevelup, kSeconds, "a delay in seconds");
    check.Range("CharaterUpgradeSystem.growTime", growTime, kSeconds, "a duration in seconds");
}

}  // namespace gr
