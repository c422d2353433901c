#pragma once
// The HUD of a level scene: the level bar, the gem counter, the upgrade
// button, the versus panel and the win and lose panels. The game controller
// calls it at the moments it chooses; the one thing it does on its own is
// credit a gem image that reached the counter (through the saved progress)
// and ask the controller whether the upgrade is still affordable.
#include <vector>

#include "platform/content/Sprite.h"
#include "platform/core/Component.h"
#include "platform/core/Easing.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Template.h"
#include "platform/core/Tweener.h"

namespace gr {

class ContentCheck;
template <class T>
class TypeBuilder;
class Image;
class Label;
class RectTransform;
class SceneObject;
class UpgradeButton;

class UImanager : public Component {
    GR_COMPONENT(UImanager, 201)
public:
    Ref<SceneObject> gameWinPanel;            // shown on a win
    Ref<SceneObject> gameLosePanel;           // shown on a loss
    Ref<RectTransform> levelBar;              // the level bar, slid by its pivot's y
    Ref<Label> gemCount;                      // the gem counter, a plain decimal integer
    Ref<SceneObject> levelIndicatorHolder;    // parent of one dot per level of the group; lays them out
    TemplateRef levelObject;                  // one level dot, carrying a LevelIcon
    Ref<Image> currentLevel;                  // icon of the group of the level about to be played
    Ref<Image> nextLevel;                     // icon of the following group
    Ref<RectTransform> levelIconHolder;       // frame around the dots, matched to their width
    std::vector<Sprite> levelIcons;           // one icon per group of levels, in group order
    int numberOfLevelsPerMonster = 5;         // N, levels in one group; at least 1
    Color currentLevelColor;                  // tint of the dot of the level about to be played
    Color nextLevelColor;                     // tint of later levels' dots
    Color previousLevelColor;                 // tint of won levels' dots
    float barMovementDuartion = 1;            // seconds of the bar's slide in and out
    Ease barMovementEase = kDefaultEase;      // easing of the bar's slide

    // The HUD of the current scene.
    inline static Ref<UImanager> instance;

    Ref<UpgradeButton> levelUpgradeButton;    // the upgrade button view
    Ref<SceneObject> finalVsPanel;            // the versus panel
    Ref<RectTransform> playerLevelDisplay;    // the runner's level badge; its first child's image is tinted
    Ref<RectTransform> enemyLevelDisplay;     // the boss's level badge; its first child's image is tinted
    Ref<RectTransform> vsDisplay;             // the versus mark
    Ref<Label> playerLevelLabel;              // the runner's level text
    Ref<Label> enemyLevelLabel;               // the boss's level text

    static void Describe(TypeBuilder<UImanager>& t);
    // Notes in `check` what validate finds wrong with this HUD as authored.
    void CheckContent(ContentCheck& check) const;

    // Publishes the instance.
    void OnCreate() override;
    // Panels hidden, balance shown, level bar built and slid in.
    void OnStart() override;

    // The run starts: the bar slides out (pivot y to -2).
    void GameStart();
    // Shows the win panel, hides the versus panel.
    void GameWin();
    // Shows the lose panel, hides the versus panel.
    void GameLose();
    // One gem reached the counter: the saved balance grows by 1 and shows.
    void IncresegemCount();
    // After spending `c` gems: the counter runs down from balance + c to the balance over 0.5 s.
    void UpdateGemCount(int c);
    // Offers the upgrade: icon, "LVL." + nxtLevel, "<sprite=0> " + gemNeeded.
    void ShowLevelUpgradeButton(const Sprite& icon, int gemNeeded, int nxtLevel);
    // Hides the upgrade button.
    void HideLevelUpgradeButton();
    // Shows the versus badges with the runner's and the boss's levels and colours.
    void ShowVsUI(vec3 playerPosition, vec3 enemyPosition, Color playerColor, Color enemyColor);
    // Hides the versus panel.
    void HideVsPanel();

private:
    // Builds the level bar's dots and icons, then fits the frame after layout.
    Sequence SpawnLevelDeatails();
    // Slides the bar to this pivot y.
    void SlideBar(float pivotY);
    // Shows a balance in the counter.
    void ShowGems(int gems);

    TweenId barTween_ = 0;      // the bar's slide in or out
    TweenId counterTween_ = 0;  // the counter's run-down
};

}  // namespace gr
