#pragma once
// The runner: the player's object in a level. It takes the current character,
// keeps its level number and its one form (a child object spawned from the
// character's form table), and will run the level's spline path.
//
// Built so far: the set-up at scene start (placement on the path when one is
// set), the form lookup and spawning, the rebuild after a character change or
// a bought upgrade, the level-up effect and the victory dance. The per-frame
// run along the path, steering, contacts and combat are further work.
#include <memory>
#include <optional>

#include "platform/Component.h"
#include "platform/Easing.h"
#include "platform/EndOfPathInstruction.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Template.h"
#include "runner/CharacterLevelUpData.h"
#include "runner/LevelUpData.h"

namespace gr {

template <class T>
class TypeBuilder;
class Animator;
class Enemy;
class GameEvent;
class PathCreator;
class SceneObject;
class Transform;

class CharaterUpgradeSystem : public Component {
    GR_COMPONENT(CharaterUpgradeSystem, 301)
public:
    std::shared_ptr<CharacterLevelUpData> characterData;  // the character whose form table is used; replaced at scene start
    Ref<PathCreator> pathCreator;                  // the track
    Ref<Transform> endPosition;                    // optional: where the run ends
    float endPositionDistance = 0;                 // run time: path distance of endPosition
    float roationOffsetZ = 90;                     // degrees of roll added to the path rotation
    EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop;  // distances past the end
    Ref<Transform> headPosition;                   // follow point on the form's head bone
    Ref<Transform> headPosition_NoWobble;          // optional follow point at head height above the root
    Ref<Transform> footPosition;                   // follow point on the form's root
    TemplateRef levelUpObject;                     // floating label of each level change
    int playerLevel = 1;                           // the runner's level number, computed at scene start
    float dragSpeed = 0;                           // steering sensitivity
    vec3 lastPosition{0};                          // run time: pointer position of the previous frame, pixels
    float xTotal = 0;                              // run time: |xMin| + |xMax|
    float xMin = 0;                                // smallest sideways offset of the form
    float xMax = 0;                                // largest sideways offset of the form
    float delayInLevelup = 1;                      // seconds before the level-up after beating an enemy
    float growTime = 0.5f;                         // seconds of the form's scale tween
    Ease growEase = kDefaultEase;                  // easing of the form's scale tween
    Ref<Transform> currentCanvas;                  // run time: the form's label canvas, under the runner
    Ref<Transform> currentheadBone;                // run time: the form's head bone
    float movementSpeed = 0;                       // path units per second; replaced by each form
    float punchTimeMovementSpeed = 0;              // path units per second during a punch; replaced by each form
    Ref<Animator> animController;                  // run time: the form's animator
    Ref<SceneObject> currentCharacter;             // run time: the current form
    float distanceTravelled = 0;                   // run time: distance along the path
    bool isGameStart = false;                      // true while the runner runs
    float prevX = 0;                               // run time: last steering result before clamping
    LevelUpData currentLevelUpdata;                // run time: form-table entry of the current form
    bool isPlayerDead = false;                     // run time: true once beaten
    bool isPunchTime = false;                      // run time: true while a punch is under way
    Event<> reachedEnd;                            // raised once at the end of the track
    Event<> playerDead;                            // raised when the runner is beaten
    Ref<Enemy> currentEnemyToAttack;               // run time: the last enemy beaten
    float x = 0;                                   // run time: clamped sideways offset this frame
    int numberOfDance = 0;                         // run time: victory dances of the form
    std::shared_ptr<GameEvent> levelUp;            // optional channels, raised as their moments come
    std::shared_ptr<GameEvent> levelDowm;
    std::shared_ptr<GameEvent> punch;
    std::shared_ptr<GameEvent> getPunched;
    std::shared_ptr<GameEvent> levelStart;
    std::shared_ptr<GameEvent> runStart;
    std::shared_ptr<GameEvent> tranformUp;
    std::shared_ptr<GameEvent> transformDown;

    static void Describe(TypeBuilder<CharaterUpgradeSystem>& t);

    // Gives the channels this engine's clock.
    void OnCreate() override;
    // Set-up: character choice, level and first form.
    void OnStart() override;

    // The starting level (stored upgrade count + 1) without changing playerLevel; -1 without a character.
    int GetPlayerLevel() const;
    // Re-reads the level from the store and respawns the form for it.
    void UpdateCharacter();
    // Replays the current form's level-up effect (hide, then show at once).
    void SpawnLevelUpEffect();
    // Starts the victory dance; without an animator writes the warning "no parameter!".
    void GameWin();

private:
    // playerLevel = stored upgrade count + 1 (unchanged without a character).
    void CalculatePlayerLevel();
    // The form-table entry for playerLevel (its index written), or none.
    std::optional<LevelUpData> GetLevelData();
    // Position of the entry with the greatest id below playerLevel; -1 for none.
    int GetClosestIndex() const;
    // Replaces the current form with the body of `tempData`.
    void SpawnCharater(const LevelUpData& tempData);
    // "LVL." + playerLevel on the current form's label.
    void WriteLevelLabel();
    // Puts the runner on the path at distance d, rolled upright by roationOffsetZ.
    void PlaceOnPath(float d);
};

}  // namespace gr
