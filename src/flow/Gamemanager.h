#pragma once
// The game controller, one per gameplay scene: it chooses which of the
// scene's levels to play from the saved level number, activates it under the
// start view, starts the run on the start tap (after an interstitial when
// the publisher services are present), records a loss or a win, reloads the
// scene for the next attempt, holds the character roster and the current
// character, and sells level upgrades of the current character for gems.
//
// The showdown, the gem reward flow and slow motion are further work of this
// class; their fields are here already.
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Easing.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"
#include "platform/Template.h"
#include "runner/CharacterLevelUpData.h"

namespace gr {

template <class T>
class TypeBuilder;
class CameraBrain;
class CharaterUpgradeSystem;
class GameEvent;
class Image;
class Level;
class SceneObject;
class Transform;
class UImanager;

class Gamemanager : public Component {
    GR_COMPONENT(Gamemanager, 200)
public:
    std::shared_ptr<CharacterLevelUpData> currentCharacter;                // the character the player plays
    std::vector<std::shared_ptr<CharacterLevelUpData>> listOfCharacters;  // every playable character, roster order
    TemplateRef confettiEffect;             // spawned at the runner's head after a win
    Ref<CharaterUpgradeSystem> charater;    // set at scene start: the active level's runner
    std::vector<Ref<Level>> levels;         // the scene's levels, in play order
    int baseLevelNumber = 0;                // the saved level number that plays the first entry
    Ref<Level> level;                       // set at scene start: the active level
    Ref<CameraBrain> mainCamera;            // reports whether a camera blend runs
    float finalPunchSlowMotion = 0.1f;      // time scale while the final punch plays
    float slowmotionTime = 1;               // game seconds until the time scale returns to 1
    TemplateRef flyingImage;                // screen-space gem that flies to the counter
    Ref<Transform> gemPanel;                // parent of the flying gems
    Ref<Transform> gemReferencePosition;    // where flying gems land
    float movementTime = 1;                 // flight time of a flying gem, game seconds
    Ease ease = kDefaultEase;               // easing of a picked-up gem's flight
    float finalGemUISpawnDealy = 2;         // real seconds before the reward gems appear
    float delayBetweenSpawn = 0.01f;        // real seconds between two reward gems
    float spawnRange = 200;                 // pixel step range of the reward gems' scatter
    float delayMin = 1;                     // lower bound of a reward gem's start delay, game seconds
    float delayMax = 2;                     // upper bound of that delay
    float slowMotionTime = 1;               // real seconds a kill's or break's slow motion lasts
    float timedScale = 1;                   // time scale during that slow motion
    float timeDelayInShowingFinalWinCamera = 1;  // real seconds, plus 1, before the win view
    bool useTapToChargeSlider = false;      // tap-to-charge instead of the swinging power meter
    TemplateRef slider;                     // the swinging power meter
    Ref<Transform> sliderSpawnPosition;     // placement of the spawned meter
    Ref<Image> tapToCharageSliderBG;        // the tap-to-charge bar
    Ref<SceneObject> tapToCharageSliderPanel;  // the panel holding that bar
    float tapChargeTime = 3;                // game seconds the tap-to-charge phase lasts
    float tapDelataVal = 0;                 // charge added by a counted tap
    float reductionRateMul = 0;             // charge removed by a tick without a counted tap
    float tapTimeDelay = 0.1f;              // game seconds of one charge tick
    Ref<SceneObject> currentslider;         // run time: the spawned power meter
    float finalPunchPower = 0;              // run time: power of the final punch, percent
    float finalPunchDelay = 2;              // real seconds before a stronger boss strikes
    std::shared_ptr<GameEvent> GameWinEvent;  // raised 1.5 real seconds after a win
    Event<> updateCharacter;                // the current character changed
    Ref<UImanager> uiManager;               // the HUD, for the gem counter and the upgrade button
    float currentFinalRatio = 0;            // run time: the reward multiplier of the run
    int gemCollected = 0;                   // gems picked up during this run
    bool isPlayerREachedEnd = false;        // true once the runner reached the end of the track
    bool islevelBasedCharacter = false;     // the level's own runner character replaces the chosen one

    // The most recently created game controller.
    inline static Ref<Gamemanager> instance;

    static void Describe(TypeBuilder<Gamemanager>& t);

    // Publishes the instance.
    void OnCreate() override;
    // Chooses and activates the level, under the start view.
    void OnStart() override;
    // The S key buys an upgrade; a pending upgrade check runs.
    void OnUpdate() override;

    // The start tap: the run begins, after an interstitial when the services are present.
    void GameStart();
    // Gives the active level's runner the roster character at `number`.
    void UpdateCharacter(int number);
    // Makes the roster character with this characterID current (unchanged when none matches).
    void SetCharacter(const std::string& id);
    // Buys one level upgrade of the current character, when the balance covers its price.
    void LevelUpCharacter();
    // Shows the upgrade button while the balance covers the next upgrade, hides it otherwise.
    void CheckForLevelUpgrade();
    // Records a loss: lose panel, fail view, report.
    void GameFail();
    // Records a win: "level" + 1 saved first, the runner dances, the report.
    void GameWin();
    // Loads the scene for the saved level, after an interstitial.
    void ReloadScene();
    // The same as ReloadScene.
    void RetryLevel();
    // Opens the publisher services' settings panel.
    void ShowGDPR();

    // The price in gems of the upgrade after `bought` upgrades: (n + 2) * (n + 3).
    static int UpgradePrice(int bought) { return (bought + 2) * (bought + 3); }

private:
    // The run view, the runner going, the run-start channel, the HUD and the report.
    void StartGame();
    // 1.5 real seconds after a win: confetti at the runner's head, then the win channel.
    Sequence GameWinProdedure();
    // Picks the entry of `levels` to play for the relative level number r.
    int ChooseLevelIndex(int r);
    // Loads the scene for the saved level through the scene chooser.
    void LoadNextScene();

    bool upgradeCheckPending_ = false;  // the character changed; check once its runner has it
};

}  // namespace gr
