#pragma once
// The game controller, one per gameplay scene: it chooses which of the
// scene's levels to play from the saved level number, activates it under the
// start view, starts the run on the start tap (after an interstitial when
// the publisher services are present), records a loss or a win, reloads the
// scene for the next attempt, holds the character roster and the current
// character, and sells level upgrades of the current character for gems.
//
// It also pays gems: every gem picked up on the track becomes an image that
// flies to the gem counter and is credited when it lands, and after a won
// showdown a burst of reward images follows, then the win view. Kills and
// wall breaks ask it for a short slow motion.
//
// At the end of the track it runs the showdown: the blend to the boss view,
// the level comparison, then either the boss's strike (a loss) or the power
// phase (the swinging meter or the tap-to-charge bar), the final punch in
// slow motion, the boss's flight along the multiplier walls and the win.
//
// Its sources follow those phases: Gamemanager.cpp (the attempt),
// GamemanagerGems.cpp (the gem flights and the burst) and
// GamemanagerShowdown.cpp (the showdown).
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "flow/CharacterLevelUpData.h"
#include "platform/core/Component.h"
#include "platform/core/Easing.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Template.h"

namespace gr {

class ContentCheck;
template <class T>
class TypeBuilder;
class Camera;
class CameraBrain;
class CharaterUpgradeSystem;
class Enemy;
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
    // Notes in `check` what validate finds wrong with this game controller as authored.
    void CheckContent(ContentCheck& check) const;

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
    // Gems still in flight are credited once; a slow motion still running ends.
    void OnDestroy() override;

    // A gem picked up at this world position: counted, and its image flies to the counter.
    void AddGem(vec3 worldPosition);
    // Starts the reward burst of `num` gem images (the burst ignores `position`).
    void SpawnUIGem(int num, vec3 position);
    // A kill's or break's slow motion: timedScale for slowMotionTime real seconds.
    void ShowSlowMotion();
    // Starts StartSlowMotion(timeT, slowMotionTime) as a sequence of this controller.
    void StartSlowMotionRequest(float timeT, float slowMotionTime);
    // Sets the time scale to `slowMotionTime`, waits `timeT` real seconds, sets it to 1.
    Sequence StartSlowMotion(float timeT, float slowMotionTime);
    // The runner reached the end of its track: the boss view, then the showdown.
    void PlayerReachedEnd();
    // Hides both level badges and shows the versus panel with the two heads and badge colours.
    void HideLevelCanvas();
    // Starts the power phase: the tap-to-charge bar, or the swinging meter spawned at its spot.
    void ShowSlider();
    // The power phase stopped at `value`: the punch power (percent), the punch, its slow motion.
    void SliderStopped(float value);
    // The final punch: boss badge off, boss body frozen, the runner's attack, the wall view.
    void FinalPunch();
    // The final punch lands: the boss's root bone rides the carrier to the wall of the earned ratio.
    void AttackEnemy();
    // The boss arrived at its wall: its body drops, the reward burst starts, the win is recorded.
    void EnemyReachedEnd();

    // The price in gems of the upgrade after `bought` upgrades: (n + 2) * (n + 3).
    // Worked out in 64 bits and capped at the largest int, so an odd saved count cannot overflow.
    static int UpgradePrice(int bought) {
        long long n = bought < 0 ? 0 : bought;
        long long price = (n + 2) * (n + 3);
        return price > INT_MAX ? INT_MAX : static_cast<int>(price);
    }

protected:
    // Where the reward burst starts on a screen of this size, in pixels: (W / 2, H - H / 4, 10),
    // divided on integers.
    static vec3 BurstStart(vec2 screenSize);

private:
    // Shows or hides a view, when it is set.
    static void SetViewActive(const Ref<SceneObject>& view, bool on);

    // The attempt (Gamemanager.cpp).
    // The run view, the runner going, the run-start channel, the HUD and the report.
    void StartGame();
    // 1.5 real seconds after a win: confetti at the runner's head, then the win channel.
    Sequence GameWinProdedure();
    // Picks the entry of `levels` to play for the relative level number r (of the saved
    // level number `saved`).
    int ChooseLevelIndex(int r, int saved);

    // The gem flights and the reward burst (GamemanagerGems.cpp).
    // A gem image landed: one gem credited through the HUD, the image removed.
    void ReachedEnd(Transform* gem);
    // After finalGemUISpawnDealy real seconds, `num` reward images scattered over the upper
    // screen, one every delayBetweenSpawn real seconds; then the win view.
    Sequence SpawnUIWithDelay(int num, vec3 position);
    // The win view after timeDelayInShowingFinalWinCamera + 1 real seconds, the win panel
    // once the blend ends, then the unlock screen.
    Sequence EnableWinCamera();
    // Spawns a gem image at screen point `at` under gemPanel and flies it to the counter over
    // movementTime game seconds, after `delay` game seconds, with `curve`.
    void FlyGemImage(vec3 at, float delay, Ease curve);
    // Whether gem images can fly (template, panel and landing point set); says once when not.
    bool CanFlyGems();
    // Credits one gem at once: through the HUD, or the saved progress when the scene has no HUD.
    void CreditGem();
    // The scene's main camera, looked up again only when the last one is gone.
    Camera* ScreenCamera();

    // The showdown (GamemanagerShowdown.cpp).
    // Waits for the blend to the boss view, compares the levels and takes the loss or the win branch.
    Sequence WaitForCameraBlend();
    // The tap-to-charge phase: tapChargeTime game seconds of ticks, then SliderStopped(charge).
    Sequence TapToCharge();
    // Hides the tap-to-charge panel.
    void HidePanel();
    // The time scale back to 1 after the final punch.
    void EndSlowmotion();
    // The tap-to-charge panel on and its phase started.
    void StartTapToCharge();
    // The boss's form (the first child of the level's mainEnemy), or nullptr.
    SceneObject* BossForm() const;
    // The Enemy on the level's mainEnemy, or nullptr.
    Enemy* Boss() const;
    // The runner on the level's mainPlayer, or nullptr.
    CharaterUpgradeSystem* Runner() const;
    // The reward multiplier: 1 + power * (p / e - 1) / 100, rounded to one decimal (ties to
    // even) in single precision; 1 for a boss level of 0.
    static float FinalRatio(float power, int p, int e);
    // The punch power of a stopped value: R(value * 100) / 100 * 100, ties to even, in single
    // precision; 0 for a value that is not a number.
    static float PunchPower(float value);

    // The gems of this attempt on their way to the counter.
    struct GemFlights {
        std::vector<Ref<SceneObject>> inFlight;  // gem images spawned and not yet landed
        Ref<Camera> screenCamera;                // the main camera gems are projected with
        bool warnedNoFlight = false;             // said once that gems cannot fly
    };
    // Where this attempt's showdown stands.
    struct Showdown {
        bool started = false;        // the end of the track was reached this attempt
        bool punchThrown = false;    // SliderStopped threw the final punch
        bool punchLanded = false;    // AttackEnemy has run for that punch
        Ref<Transform> carriedBone;  // the boss's root bone on the carrier
    };

    bool upgradeCheckPending_ = false;  // the character changed; check once its runner has it
    GemFlights gems_;
    Showdown showdown_;
};

}  // namespace gr
