#pragma once
// An opponent on the track or, with isFinalEnemy, the boss at its end. It has
// a fixed level number and a form from its own form table.
//
// Only its data exists so far; its start-up, attack and knock-out are
// further work. The ragdoll reference is filled at run time only (the Ragdoll
// class comes with that work).
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "runner/LevelUpData.h"

namespace gr {

template <class T>
class TypeBuilder;
class Animator;
class Ragdoll;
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
};

}  // namespace gr
