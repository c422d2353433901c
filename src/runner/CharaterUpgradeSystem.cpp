#include "runner/CharaterUpgradeSystem.h"

#include <cmath>
#include <string>

#include "events/GameEvent.h"
#include "flow/Gamemanager.h"
#include "opponents/Enemy.h"
#include "platform/Engine.h"
#include "platform/FieldCodec.h"
#include "platform/Animator.h"
#include "platform/Label.h"
#include "platform/MotionClasses.h"
#include "platform/PathCreator.h"
#include "runner/SubCharater.h"

namespace gr {

void CharaterUpgradeSystem::Describe(TypeBuilder<CharaterUpgradeSystem>& t) {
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
        .Op("UpdateCharacter", &CharaterUpgradeSystem::UpdateCharacter)
        .Op("SpawnLevelUpEffect", &CharaterUpgradeSystem::SpawnLevelUpEffect)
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
    transform().SetPosition(pathCreator->GetPointAtDistance(d, endOfPathInstruction));
    const vec3 e = QuatToEuler(pathCreator->GetRotationAtDistance(d, endOfPathInstruction));
    roationOffsetZ = 90;
    transform().SetRotation(EulerToQuat(vec3(e.x, e.y, e.z + roationOffsetZ)));
}

int CharaterUpgradeSystem::GetPlayerLevel() const {
    if (!characterData) return -1;
    return store().GetInt(characterData->characterID, 0) + 1;
}

void CharaterUpgradeSystem::CalculatePlayerLevel() {
    if (characterData) playerLevel = store().GetInt(characterData->characterID, 0) + 1;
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
    float factor = characterData->AdjustScaleFactor;
    if (Gamemanager* gm = Gamemanager::instance.get())
        if (gm->currentCharacter) factor = gm->currentCharacter->AdjustScaleFactor;
    const float target = tempData.scale * factor;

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

void CharaterUpgradeSystem::SpawnLevelUpEffect() {
    if (!currentCharacter) return;
    SubCharater* s = currentCharacter->GetComponent<SubCharater>();
    if (!s || !s->levelUpEffectObject) return;
    s->levelUpEffectObject->SetActive(false);
    s->levelUpEffectObject->SetActive(true);
}

void CharaterUpgradeSystem::GameWin() {
    // Never fails outward: without an animator there is nothing to set.
    if (!animController) {
        log().Warning("no parameter!");
        return;
    }
    animController->SetTrigger("DANCE");
    animController->SetFloat("DanceFact", static_cast<float>(random().Range(0, numberOfDance)));
}

void CharaterUpgradeSystem::WriteLevelLabel() {
    if (!currentCharacter) return;
    if (SubCharater* s = currentCharacter->GetComponent<SubCharater>())
        if (s->levelTextLabel) s->levelTextLabel->SetText("LVL." + std::to_string(playerLevel));
}

}  // namespace gr
