#pragma once
// One authored track: its runner, boss, final wall and camera views. A scene
// holds several, all inactive as authored; the game controller activates the
// one it plays.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace gr {

class ContentCheck;
template <class T>
class TypeBuilder;
class SceneObject;
class CharaterUpgradeSystem;
class CharacterLevelUpData;
class Enemy;
class FinalWall;

class Level : public Component {
    GR_COMPONENT(Level, 300)
public:
    Ref<SceneObject> mainEnemy;                // the boss, carrying an Enemy
    Ref<SceneObject> mainPlayer;               // the runner, carrying the CharaterUpgradeSystem
    Ref<SceneObject> mainPlayerCamera;         // view following the runner during the run
    Ref<SceneObject> enemyCamera;              // view of runner and boss at the end of the track
    Ref<SceneObject> startCamera;              // start-screen view
    Ref<SceneObject> menuCamera;               // character-selection view
    Ref<SceneObject> failCamera;               // loss view
    Ref<SceneObject> finalWinCamera;           // win view
    Ref<SceneObject> finalWallCamera;          // view following the boss through the walls
    Ref<SceneObject> finalWallObject;          // the final wall run, inactive until needed
    Ref<CharaterUpgradeSystem> mainCharater;   // the runner component on mainPlayer
    Ref<Enemy> mainBoss;                       // the boss's Enemy; found at run time when unset
    Ref<FinalWall> finalWall;                  // taken from finalWallObject when the level starts

    static void Describe(TypeBuilder<Level>& t);
    // Notes in `check` what validate finds wrong with this level as authored.
    void CheckContent(ContentCheck& check) const;

    // Takes the FinalWall of finalWallObject.
    void OnStart() override;
    // Looks for the boss's Enemy while mainBoss is unset.
    void OnUpdate() override;

    // Gives the runner this character and has it rebuild its level and form.
    void SetCharacter(std::shared_ptr<CharacterLevelUpData> character);
};

}  // namespace gr
