#pragma once
// Unlock by progress: after every won level a bar fills toward the next
// character of the unlock order. At scene start it hands the saved character
// to the game controller, before that controller starts.
//
// Built so far: the scene start's hand-over. The bar, the claim and the skip
// are further work.
#include <memory>
#include <optional>
#include <vector>

#include "collection/CharacterUnlockData.h"
#include "platform/Component.h"
#include "platform/Easing.h"
#include "platform/Ref.h"

namespace gr {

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
    std::optional<CharacterUnlockData> characterInUnlockingState;  // run time: the entry being filled
    Ref<SceneObject> unlockPanel;       // the unlock screen
    Ref<SceneObject> skipButton;        // leave the earned character unclaimed
    Ref<SceneObject> unlockButton;      // claim after a rewarded advertisement
    Ref<SceneObject> contButton;        // continue when nothing can be claimed
    Ref<SceneObject> unlockFreeButton;  // claim without an advertisement
    Ref<Slider> progressSlider;         // the bar, 0 to 100
    Ref<Label> sliderProgressLabel;     // the bar's percentage text
    Ref<SceneObject> maskImage;         // shown with the target's icon while it is not earned
    Ref<Image> icon;                    // the target's icon
    Ref<Image> iconSlider;              // the target's icon, revealed with the bar
    int nxtProgress = 0;                // run time: the value the bar fills to

    // The unlock screen of the current scene.
    inline static Ref<CharacterUnlockSystem> instance;

    float sliderFillTime = 0;             // seconds of the bar's fill
    Ease sliderFillEase = kDefaultEase;   // easing of the fill
    bool adfree = false;                  // the claim needs no advertisement

    static void Describe(TypeBuilder<CharacterUnlockSystem>& t);

    // Publishes the instance.
    void OnCreate() override;
    // Hands the saved character to the game controller.
    void OnStart() override;
};

}  // namespace gr
