#pragma once
// The free claim after a win, in scenes without the unlock bar: a pair of
// characters to play or claim. At scene start it hands the saved character
// to the game controller, before that controller starts.
//
// Built so far: the scene start's hand-over. The offer and the claims are
// further work.
#include <memory>
#include <optional>
#include <vector>

#include "collection/ClaimData.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace gr {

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

    // Publishes the instance.
    void OnCreate() override;
    // Hands the saved character to the game controller.
    void OnStart() override;
};

}  // namespace gr
