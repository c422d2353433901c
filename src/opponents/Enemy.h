#pragma once
// An opponent on the track or, with isFinalEnemy, the boss at its end. It has
// a fixed level number, takes its form from its own form table at start-up
// (spawned as its first child) and shows its level on a badge that floats at
// its head. A stronger enemy strikes the runner; a beaten one is knocked
// away as a ragdoll and removed. The boss waits in its victory pose.
#include <optional>
#include <vector>

#include "flow/LevelUpData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace gr {

class ContentCheck;
template <class T>
class TypeBuilder;
class Animator;
class Ragdoll;
class SceneObject;
class Transform;

class Enemy : public Component {
    GR_COMPONENT(Enemy, 0)
public:
    int LEVEL_CHANGE = 0;                      // how much the player's level changes when it beats this enemy
    int playerLevel = 0;                       // the enemy's level number; never changed by code
    float AdjustScaleFactor = 1;               // multiplies the form's scale
    std::vector<LevelUpData> levelUpCharater;  // the form table
    Ref<Animator> animController;              // run time: the spawned form's animator
    Ref<Transform> currentCanvas;              // run time: the level badge, under the enemy
    Ref<Transform> currentheadBone;            // run time: the spawned form's head bone
    Ref<Ragdoll> ragdoll;                      // run time: the spawned form's ragdoll switcher
    bool isDead = false;                       // set once the player has beaten this enemy
    bool isFinalEnemy = false;                 // marks the boss

    static void Describe(TypeBuilder<Enemy>& t);
    // Notes in `check` what validate finds wrong with this enemy as authored.
    void CheckContent(ContentCheck& check) const;

    // Starts the start-up sequence.
    void OnStart() override;
    // The badge follows the head bone's position.
    void OnUpdate() override;

    // The first form-table entry whose id is exactly playerLevel (its index written), or none.
    std::optional<LevelUpData> GetLevelData();
    // Plays the strike ("ATTACK" trigger).
    void Attack();
    // Knocks the enemy away as a ragdoll thrown at `val` degrees; removed 3 game seconds later.
    void Kill(float val);
    // Pushes the ragdoll's main bone once with `force` at `angle` degrees (and always upwards).
    void AddForceAtAngle(float force, float angle);
    // Hides the level badge.
    void DisableCanvas();

private:
    // Spawns the form, takes over its badge, head bone, animator and ragdoll; the boss strikes its pose.
    Sequence StartUp();
};

}  // namespace gr
