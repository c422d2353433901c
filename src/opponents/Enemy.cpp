#include "opponents/Enemy.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/Gamemanager.h"
#include "opponents/Ragdoll.h"
#include "platform/animation/Animator.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Label.h"
#include "runner/SubCharater.h"

namespace gr {

void Enemy::Describe(TypeBuilder<Enemy>& t) {
    t.Check(&Enemy::CheckContent);
    t.Field("LEVEL_CHANGE", &Enemy::LEVEL_CHANGE)
        .Field("playerLevel", &Enemy::playerLevel)
        .Field("AdjustScaleFactor", &Enemy::AdjustScaleFactor)
        .Field("levelUpCharater", &Enemy::levelUpCharater)
        .Field("animController", &Enemy::animController)
        .Field("currentCanvas", &Enemy::currentCanvas)
        .Field("currentheadBone", &Enemy::currentheadBone)
        .Field("ragdoll", &Enemy::ragdoll)
        .Field("isDead", &Enemy::isDead)
        .Field("isFinalEnemy", &Enemy::isFinalEnemy)
        .Op("Attack", &Enemy::Attack)
        .Op("Kill", &Enemy::Kill)
        .Op("DisableCanvas", &Enemy::DisableCanvas);
}

void Enemy::OnStart() { StartSequence(StartUp()); }

Sequence Enemy::StartUp() {
    // 1. Alive.
    isDead = false;

    // 2. The form for its level.
    if (std::optional<LevelUpData> entry = GetLevelData()) {
        const TemplateRef& body = levelUpCharater[static_cast<size_t>(entry->index)].objectToSpawn;
        if (!body) {
            log().Warning("Enemy \"" + object().path() + "\": form entry " + std::to_string(entry->index) +
                          " (level " + std::to_string(entry->id) + ") has no objectToSpawn: no form spawned");
        } else {
            // 3. The instance takes the entry's size; the shared template stays as authored, so
            // enemies sharing it keep their own sizes.
            const float size = entry->scale * AdjustScaleFactor;
            SceneObject* form = engine().Instantiate(*body, &transform());
            form->transform().SetLocalScale(vec3(size));
            const Ref<SceneObject> spawned(form);

            // 4. The form's badge, head bone and animator.
            if (SubCharater* sub = form->GetComponent<SubCharater>()) {
                if (sub->canvas) {
                    sub->canvas->transform().SetParent(&transform(), true);
                    currentCanvas = &sub->canvas->transform();
                }
                currentheadBone = sub->headBone;
                animController = sub->animController;
            }

            // 5. Undo the entry's scale on the badge, so it keeps its authored size times AdjustScaleFactor.
            if (currentCanvas) {
                if (entry->scale != 0 && std::isfinite(entry->scale)) {
                    currentCanvas->SetLocalScale(vec3(currentCanvas->localScale().x / entry->scale));
                } else {
                    log().Warning("Enemy \"" + object().path() + "\": form entry " + std::to_string(entry->index) +
                                  " has scale " + FormatFloat(entry->scale) + ": the badge keeps its size");
                }
            }

            // 6. Wait for the end of the frame.
            co_await EndOfFrame();

            if (spawned) {
                // 7. The form's ragdoll.
                ragdoll = spawned->GetComponent<Ragdoll>();
                // 8. The form's label shows the level.
                if (SubCharater* sub = spawned->GetComponent<SubCharater>(); sub && sub->levelTextLabel)
                    sub->levelTextLabel->SetText("LVL." + std::to_string(playerLevel));  // contract text
            }
        }
    }

    // 9. The rest is the boss's only.
    if (!isFinalEnemy) co_return;

    // 10. The boss: its body's blocking box goes, and it strikes its victory pose.
    if (transform().childCount() > 0)
        if (BoxCollider* box = transform().GetChild(0)->object().GetComponent<BoxCollider>()) engine().Destroy(box);
    if (animController)
        animController->Play("Victory");  // contract text
    else
        log().Warning("No victory animation!");  // contract text
}

void Enemy::OnUpdate() {
    if (currentheadBone && currentCanvas) currentCanvas->SetPosition(currentheadBone->position());
}

std::optional<LevelUpData> Enemy::GetLevelData() {
    for (size_t i = 0; i < levelUpCharater.size(); ++i) {
        if (levelUpCharater[i].id == playerLevel) {
            levelUpCharater[i].index = static_cast<int>(i);
            return levelUpCharater[i];
        }
    }
    return std::nullopt;
}

void Enemy::Attack() {
    if (animController) animController->SetTrigger("ATTACK");  // contract text
}

void Enemy::Kill(float val) {
    // 1. The badge goes.
    DisableCanvas();
    // 2. The body falls limp.
    if (ragdoll) ragdoll->Activatragdoll();
    // 3. Its animation stops.
    if (animController) animController->SetEnabled(false);
    // 4. The main bone flies free.
    if (ragdoll && ragdoll->mainBone) {
        ragdoll->mainBone->constraints = RigidbodyConstraints::None;
        AddForceAtAngle(10000, val);
    }
    // 5. Slow motion for the kill.
    if (Gamemanager* gm = Gamemanager::instance.get()) gm->StartSlowMotionRequest(gm->slowMotionTime, gm->timedScale);
    // 6. Gone three game seconds later.
    engine().Destroy(&object(), 3);
}

void Enemy::AddForceAtAngle(float force, float angle) {
    if (!ragdoll || !ragdoll->mainBone) return;
    // 1-2. The vertical part is the sine of 1 radian, whatever the angle.
    const float theta = angle * 0.017453292f;
    const vec3 push(force * std::cos(theta), force * 0.84147096f, force * std::sin(theta));
    // 3. For one physics step, as an ordinary force.
    ragdoll->mainBone->AddForce(push, ForceMode::Force);
}

void Enemy::DisableCanvas() {
    if (currentCanvas) currentCanvas->object().SetActive(false);
}

void Enemy::CheckContent(ContentCheck& check) const {
    if (isFinalEnemy && playerLevel <= 0)
        check.Problem("Enemy.playerLevel", "the boss's level is " + std::to_string(playerLevel) +
                                               "; the reward multiplier divides by it, so a boss needs a level of 1 "
                                               "or more");
    check.Range("Enemy.AdjustScaleFactor", AdjustScaleFactor, LevelUpData::kScales, "the scale factor of the form");
    // The form table holds the entry of exactly the enemy's level.
    const std::string field = "Enemy.levelUpCharater";
    if (levelUpCharater.empty()) {
        check.Problem(field, "the form table is empty; the enemy shows no form");
        return;
    }
    const bool found = std::any_of(levelUpCharater.begin(), levelUpCharater.end(),
                                   [&](const LevelUpData& d) { return d.id == playerLevel; });
    if (!found)
        check.Problem(field, "no entry has the id " + std::to_string(playerLevel) +
                                 " (the enemy's playerLevel); an enemy takes the entry of exactly its level, so it "
                                 "shows no form and no badge");
    LevelUpData::CheckTable(levelUpCharater, field, check);
}

}  // namespace gr
