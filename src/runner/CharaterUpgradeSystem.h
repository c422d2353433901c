#pragma once
// The runner: the player's object in a level. It takes the current character,
// keeps its level number and its one form (a child object spawned from the
// character's form table), runs the level's spline path once started, lets
// the player shift the form sideways by dragging, and resolves what the form
// touches: pickups and gates change the level, enemies are beaten or beat
// it, obstacles beat it.
#include <memory>
#include <optional>
#include <string>

#include "flow/CharacterLevelUpData.h"
#include "flow/LevelUpData.h"
#include "platform/core/Component.h"
#include "platform/core/Easing.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Template.h"
#include "platform/paths/EndOfPathInstruction.h"

namespace gr {

class ContentCheck;
template <class T>
class TypeBuilder;
class Animator;
class Enemy;
class GameEvent;
class MultiplayerGate;
class PathCreator;
class PickObjects;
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
    // Notes in `check` what validate finds wrong with this runner as authored.
    void CheckContent(ContentCheck& check) const;

    // Gives the channels this engine's clock.
    void OnCreate() override;
    // Set-up: character choice, level and first form.
    void OnStart() override;
    // Follow points, canvas, and while started the run along the path with steering.
    void OnUpdate() override;

    // The sideways range becomes [-limit, limit]; xTotal (the steering sensitivity) stays.
    void UpdateXlimits(float _newAbsoluteLimit);
    // The starting level (stored upgrade count + 1) without changing playerLevel; -1 without a character.
    int GetPlayerLevel() const;
    // Re-reads the level from the store and respawns the form for it.
    void UpdateCharacter();
    // Plays `newCharacter` from now on: its form for the stored level replaces the current one.
    void ChangeCharacter(std::shared_ptr<CharacterLevelUpData> newCharacter);
    // Tweens the form to the uniform scale `size` over growTime with growEase.
    void UpdateSize(float size);
    // Shows a level change already applied to playerLevel: form, labels, floating "c"+level, effect.
    void LevelUp(int level, const std::string& c);
    // Replays the current form's level-up effect (hide, then show at once).
    void SpawnLevelUpEffect();

    // Resolves one physics contact of the form: pickup, enemy, gate or obstacle, the first that matches.
    void OnCollisionCallback(const Contact& coll);
    // The punch lands: on the enemy last beaten, or, with none, the final punch on the boss.
    void Attack();
    // The boss's strike: the runner is beaten (once).
    void TakeDamage();
    // Starts the final punch at the end of the track.
    void AttackFinalEnemy();
    // Starts the victory dance; without an animator writes the warning "no parameter!".
    void GameWin();
    // Turns the form into a ragdoll and throws it: `force` newtons at `angle` degrees about y.
    void AddForceAtAngle(float force, float angle);

    // The throw of a ragdoll or ball: (cos a * force, force * sin 1 rad, sin a * force), a = angle in radians.
    static vec3 ForceAtAngle(float force, float angle);

private:
    // Ends the run at the end of the track: reachedEnd, "POSE", the form slides back to the middle.
    void StopPlayer();
    // playerLevel = stored upgrade count + 1 (unchanged without a character).
    void CalculatePlayerLevel();
    // The form-table entry for playerLevel (its index written), or none.
    std::optional<LevelUpData> GetLevelData();
    // Position of the entry with the greatest id below playerLevel; -1 for none.
    int GetClosestIndex() const;
    // Replaces the current form with the body of `tempData`.
    void SpawnCharater(const LevelUpData& tempData);
    // After a physics step and delayInLevelup game seconds, shows the rise of `levelChange` won from an enemy.
    Sequence LevelUpAfterDelay(int levelChange);
    // The four contacts of OnCollisionCallback. A pickup's amount goes onto the level and the
    // pickup is gone.
    void TouchPickup(PickObjects& pickup);
    // An enemy beats a weaker runner; a runner at least as strong beats it, the punch landing later.
    void TouchEnemy(Enemy& enemy);
    // A gate still active applies its operation to the level, once.
    void TouchGate(MultiplayerGate& gate);
    // An obstacle beats the runner.
    void TouchObstacle();
    // The beaten runner's common part: no longer counted alive, label hidden.
    void MarkBeaten();
    // AdjustScaleFactor of the selected character (the game controller's), else of characterData.
    float ScaleFactor() const;
    // "LVL." + playerLevel on the current form's label.
    void WriteLevelLabel();
    // Puts the runner at path point `p` (distance d), rolled upright by roationOffsetZ.
    void PlaceOnPath(const vec3& p, float d);
    // The same at distance d.
    void PlaceOnPath(float d);
};

}  // namespace gr
