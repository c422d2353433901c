/*
 * Offers a pair of characters after a win and moves on to the next scene with the one taken.
 * OnStart picks the pair into currentClaimData and sets each side's claim or select button from
 * the saved ownership; OnGameOver later starts the sequence that reveals the panels. Both side
 * buttons end in ClaimSide, which plays an owned character at once or claims it after an
 * advertisement. An empty currentClaimData means no offer: the claim methods do nothing and the
 * sequence shows just the continue button.
 */
#include "collection/CharacterFreeUnlockSystem.h"

#include <string>

#include "collection/SavedCharacter.h"
#include "flow/Gamemanager.h"
#include "flow/SavedProgress.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/ui/Image.h"

namespace gr {

namespace {
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
// With no sprite source the image keeps what it already shows.
void ShowIcon(const Ref<Image>& image, const std::shared_ptr<CharacterLevelUpData>& character) {
    if (image && character) image->SetSprite(character->icon);
}
}  // namespace

// currentClaimData is not registered, since OnStart chooses it afresh from claimDatas.
void CharacterFreeUnlockSystem::Describe(TypeBuilder<CharacterFreeUnlockSystem>& t) {
    t.Check(&CharacterFreeUnlockSystem::CheckContent);
    t.Field("gamemanager", &CharacterFreeUnlockSystem::gamemanager)
        .Field("defaultPlayer", &CharacterFreeUnlockSystem::defaultPlayer)
        .Field("claimDatas", &CharacterFreeUnlockSystem::claimDatas)
        .Field("leftIcon", &CharacterFreeUnlockSystem::leftIcon)
        .Field("rightIcon", &CharacterFreeUnlockSystem::rightIcon)
        .Field("contButton", &CharacterFreeUnlockSystem::contButton)
        .Field("skipButton", &CharacterFreeUnlockSystem::skipButton)
        .Field("claimPanel", &CharacterFreeUnlockSystem::claimPanel)
        .Field("buttonPanel", &CharacterFreeUnlockSystem::buttonPanel)
        .Field("claimButton_left", &CharacterFreeUnlockSystem::claimButton_left)
        .Field("claimButton_right", &CharacterFreeUnlockSystem::claimButton_right)
        .Field("selectButton_left", &CharacterFreeUnlockSystem::selectButton_left)
        .Field("selectButton_right", &CharacterFreeUnlockSystem::selectButton_right)
        .Field("randomClaimDataEnabled", &CharacterFreeUnlockSystem::randomClaimDataEnabled)
        .Op("OnGameOver", &CharacterFreeUnlockSystem::OnGameOver)
        .Op("ShowSkipButton", &CharacterFreeUnlockSystem::ShowSkipButton)
        .Op("ClaimLeftItem", &CharacterFreeUnlockSystem::ClaimLeftItem)
        .Op("ClaimRightItem", &CharacterFreeUnlockSystem::ClaimRightItem);
}

void CharacterFreeUnlockSystem::OnCreate() { instance = this; }

void CharacterFreeUnlockSystem::OnStart() {
    // 1. The saved character goes to the game controller before it starts.
    HandOverSavedCharacter(engine(), gamemanager.get(), defaultPlayer);
    // 2. to 4. The pair authored for this level; the last one wins.
    currentClaimData.reset();
    const int level = SavedProgress(engine()).Level();
    // The loop runs to the end: for level 5 and pairs authored for 5, 7 and 5, the third is taken.
    // The pair is copied, so later steps do not depend on the list.
    for (const ClaimData& c : claimDatas)
        if (c.level == level) currentClaimData = c;
    // 5. An empty list has no pair to pick, with or without the random fallback.
    if (!currentClaimData) {
        // The early return leaves currentClaimData empty, which is what ShowOffer tests later to
        // show the continue button.
        if (!randomClaimDataEnabled || claimDatas.empty()) {
            Show(skipButton, false);
            Show(contButton, false);
            return;
        }
        currentClaimData = claimDatas[static_cast<size_t>(random().Range(0, static_cast<int>(claimDatas.size())))];
    }
    // 6. Both characters' icons.
    ShowIcon(leftIcon, currentClaimData->leftCharacter);
    ShowIcon(rightIcon, currentClaimData->rightCharacter);
    // 7. and 8. Each side offers a claim when its character is not owned, a select when it is.
    const bool leftOwned = Owned(currentClaimData->leftCharacter);
    // A side without a character counts as not owned, so it gets the claim button; pressing that
    // ends in the warning of ClaimSide.
    Show(claimButton_left, !leftOwned);
    Show(selectButton_left, leftOwned);
    const bool rightOwned = Owned(currentClaimData->rightCharacter);
    Show(claimButton_right, !rightOwned);
    Show(selectButton_right, rightOwned);
    // 9. The skip and continue buttons wait.
    Show(skipButton, false);
    Show(contButton, false);
}

// Reads the saved progress on every call, so ClaimSide decides by the ownership at the press, not
// by what OnStart saw.
bool CharacterFreeUnlockSystem::Owned(const std::shared_ptr<CharacterLevelUpData>& character) const {
    return character && SavedProgress(engine()).IsOwned(character->characterID);
}

// Returns without waiting for the offer, because the sequence gives up control at its first wait.
void CharacterFreeUnlockSystem::OnGameOver() { StartSequence(ShowOffer()); }

Sequence CharacterFreeUnlockSystem::ShowOffer() {
    // 1. Wait two game seconds after the win.
    co_await GameSeconds(2);
    if (currentClaimData) {
        // 2. The offer, the skip button a second later.
        Show(claimPanel, true);
        // Just schedules the call, so the button panel on the next line appears together with the
        // claim panel, about three seconds after the win, counting both delays, before the skip
        // button does.
        Invoke(&CharacterFreeUnlockSystem::ShowSkipButton, 1);
        Show(buttonPanel, true);
    } else {
        // 3. No pair: only the continue button.
        Show(claimPanel, false);
        Show(buttonPanel, false);
        Show(contButton, true);
    }
}

void CharacterFreeUnlockSystem::ShowSkipButton() { Show(skipButton, true); }

void CharacterFreeUnlockSystem::ClaimLeftItem() {
    if (currentClaimData) ClaimSide(currentClaimData->leftCharacter, false);
}

void CharacterFreeUnlockSystem::ClaimRightItem() {
    if (currentClaimData) ClaimSide(currentClaimData->rightCharacter, true);
}

void CharacterFreeUnlockSystem::ClaimSide(const std::shared_ptr<CharacterLevelUpData>& character, bool right) {
    // 1. Only while the screen is active.
    if (!object().activeSelf()) return;
    // A pair may be authored with one side empty; that press is logged and changes nothing.
    if (!character) {
        log().Warning("CharacterFreeUnlockSystem \"" + object().path() + "\": the " + (right ? "right" : "left") +
                      " side offers no character");
        return;
    }
    // 2. Owned: played at once.
    if (Owned(character)) {
        PlayWith(*character);
        return;
    }
    // 3. A second press while the advertisement runs claims nothing more.
    if (ad_.pending()) return;
    if (right) log().Info("Right Claim!");  // contract text
    // The shared pointer is copied into the callback because character refers to a member of
    // currentClaimData. The copy keeps the claimed character alive and unchanged until the
    // advertisement ends. Without a reward nothing is saved and the scene stays, so the player can
    // press again.
    ad_.Show(*this, [this, claimed = character](bool earned) {
        if (!earned) return;
        SavedProgress progress(engine());
        progress.ClaimCharacter(claimed->characterID);
        progress.LoadNextScene();
    });
}

// The choice is saved before the scene loads, because the next scene takes its character from the
// saved progress.
void CharacterFreeUnlockSystem::PlayWith(const CharacterLevelUpData& character) {
    SavedProgress progress(engine());
    progress.SelectCharacter(character.characterID);
    progress.LoadNextScene();
}

// Reports at most one problem per pair, naming the pair by its position from 0. A pair with both
// sides empty is reported for its left character.
void CharacterFreeUnlockSystem::CheckContent(ContentCheck& check) const {
    for (size_t i = 0; i < claimDatas.size(); ++i) {
        const ClaimData& pair = claimDatas[i];
        if (!pair.leftCharacter || !pair.rightCharacter)
            check.Problem("CharacterFreeUnlockSystem.claimDatas",
                          "pair " + std::to_string(i) + " (level " + std::to_string(pair.level) + ") lacks its " +
                              (pair.leftCharacter ? "right" : "left") + " character");
    }
}

}  // namespace gr
