#pragma once
// Unlock by progress: after every won level a bar fills toward the next
// character of the unlock order, by the step authored for that level; at 100
// the character is earned and can be claimed at once (after a rewarded
// advertisement, or freely in an ad-free build) or later from the selection
// screen. At scene start it hands the saved character to the game
// controller, before that controller starts.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "collection/CharacterUnlockData.h"
#include "collection/RewardedAd.h"
#include "platform/core/Component.h"
#include "platform/core/Easing.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace gr {

class ContentCheck;
template <class T>
class TypeBuilder;
class Gamemanager;
class Image;
class Label;
class SceneObject;
class Slider;

class CharacterUnlockSystem : public Component {
    GR_COMPONENT(CharacterUnlockSystem, 199)
public:
    Ref<Gamemanager> gamemanager;                          // receives the current character (may be unset)
    std::shared_ptr<CharacterLevelUpData> defaultPlayer;   // played when "currPlayer" was never written
    std::vector<CharacterUnlockData> characterUnlockDatas;  // the unlock order
    // Run time: the position in characterUnlockDatas of the entry being filled (none at scene start);
    // a position, so that the entry itself is known even when a character is listed twice.
    std::optional<size_t> characterInUnlockingState;
    Ref<SceneObject> unlockPanel;       // the unlock screen
    Ref<SceneObject> skipButton;        // leave the earned character unclaimed
    Ref<SceneObject> unlockButton;      // claim after a rewarded advertisement
    Ref<SceneObject> contButton;        // continue when nothing can be claimed
    Ref<SceneObject> unlockFreeButton;  // claim without an advertisement
    Ref<Slider> progressSlider;         // the bar, 0 to 100
    Ref<Label> sliderProgressLabel;     // the bar's percentage text
    Ref<SceneObject> maskImage;         // shown with the target's icon while it is not earned
    Ref<Image> icon;                    // the target's icon; its parent is hidden when there is no target
    Ref<Image> iconSlider;              // the target's icon, revealed with the bar
    int nxtProgress = 0;                // run time: the value the bar fills to

    // The unlock screen of the current scene.
    inline static Ref<CharacterUnlockSystem> instance;

    float sliderFillTime = 0;             // seconds of the bar's fill
    Ease sliderFillEase = kDefaultEase;   // easing of the fill
    bool adfree = false;                  // the claim needs no advertisement

    static void Describe(TypeBuilder<CharacterUnlockSystem>& t);
    // Notes in `check` what validate finds wrong with this unlock order as authored.
    void CheckContent(ContentCheck& check) const;

    // Publishes the instance.
    void OnCreate() override;
    // Hands the saved character to the game controller and chooses the bar's target.
    void OnStart() override;

    // After a won level, once the win panel shows: starts the unlock screen's sequence.
    void OnLevelComplete();
    // The unlock button: a rewarded advertisement, and ClaimItem when the reward was earned.
    void ShowAds();
    // Makes the target owned and current, then loads the next scene.
    void ClaimItem();
    // Shows the skip button (a delayed call after the bar completed).
    void ShowSkipButton();
    // The bar's fill ended: offers the claim at 100 and advances the unlock order, else the continue button.
    void SliderFillComplete();

private:
    // 2 game seconds after the win: the panel, then the bar filling to its next value.
    Sequence ShowUnlockScreen();
    // The entry being filled, or nullptr.
    CharacterUnlockData* Target();
    // Shows the bar at `value`: the slider, the label ("37 %") and the icon's fill.
    void ShowProgress(float value);

    RewardedAd ad_;  // the claim's advertisement
};

}  // namespace gr
