#pragma once
// The free claim after a win, in scenes without the unlock bar: a pair of
// characters, authored per saved level number (or a random pair), each to
// play at once when owned or to claim after a rewarded advertisement. At
// scene start it hands the saved character to the game controller, before
// that controller starts.
#include <memory>
#include <optional>
#include <vector>

#include "collection/ClaimData.h"
#include "collection/RewardedAd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace gr {

class ContentCheck;
template <class T>
class TypeBuilder;
class Gamemanager;
class Image;
class SceneObject;

class CharacterFreeUnlockSystem : public Component {
    GR_COMPONENT(CharacterFreeUnlockSystem, 0)
public:
    Ref<Gamemanager> gamemanager;                         // receives the current character (may be unset)
    std::shared_ptr<CharacterLevelUpData> defaultPlayer;  // played when "currPlayer" was never written
    std::vector<ClaimData> claimDatas;                    // the pairs
    Ref<Image> leftIcon;                  // the left character's icon
    Ref<Image> rightIcon;                 // the right character's icon
    Ref<SceneObject> contButton;          // continue without a claim
    Ref<SceneObject> skipButton;          // skip the offer
    Ref<SceneObject> claimPanel;          // the panel of the offer
    Ref<SceneObject> buttonPanel;         // shown with claimPanel
    Ref<SceneObject> claimButton_left;    // left button when the left character is not owned
    Ref<SceneObject> claimButton_right;   // right button when the right character is not owned
    Ref<SceneObject> selectButton_left;   // left button when the left character is owned
    Ref<SceneObject> selectButton_right;  // right button when the right character is owned

    // The free-claim screen of the current scene.
    inline static Ref<CharacterFreeUnlockSystem> instance;

    std::optional<ClaimData> currentClaimData;  // run time: the pair offered in this scene
    bool randomClaimDataEnabled = false;        // offer a random pair when none matches the level

    static void Describe(TypeBuilder<CharacterFreeUnlockSystem>& t);
    // Notes in `check` what validate finds wrong with these claim pairs as authored.
    void CheckContent(ContentCheck& check) const;

    // Publishes the instance.
    void OnCreate() override;
    // Hands the saved character to the game controller and prepares the offer.
    void OnStart() override;

    // After a won level, once the win panel shows: starts the offer's sequence.
    void OnGameOver();
    // Shows the skip button (a delayed call of the offer).
    void ShowSkipButton();
    // The left buttons: plays the left character when owned, else claims it after an advertisement.
    void ClaimLeftItem();
    // The right buttons: the same for the right character.
    void ClaimRightItem();

private:
    // 2 game seconds after the win: the offer, or only the continue button.
    Sequence ShowOffer();
    // Plays or claims `character`; `right` says which side asks.
    void ClaimSide(const std::shared_ptr<CharacterLevelUpData>& character, bool right);
    // Whether the character's ownership value is 1.
    bool Owned(const std::shared_ptr<CharacterLevelUpData>& character) const;
    // Makes the character current and loads the next scene.
    void PlayWith(const CharacterLevelUpData& character);

    RewardedAd ad_;  // the claim's advertisement
};

}  // namespace gr
