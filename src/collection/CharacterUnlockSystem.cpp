#include "collection/CharacterUnlockSystem.h"

#include <cmath>
#include <string>

#include "collection/SavedCharacter.h"
#include "flow/Gamemanager.h"
#include "flow/SavedProgress.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/core/Tweener.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace gr {

namespace {
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void CharacterUnlockSystem::Describe(TypeBuilder<CharacterUnlockSystem>& t) {
    t.Check(&CharacterUnlockSystem::CheckContent);
    t.Field("gamemanager", &CharacterUnlockSystem::gamemanager)
        .Field("defaultPlayer", &CharacterUnlockSystem::defaultPlayer)
        .Field("characterUnlockDatas", &CharacterUnlockSystem::characterUnlockDatas)
        .Field("unlockPanel", &CharacterUnlockSystem::unlockPanel)
        .Field("skipButton", &CharacterUnlockSystem::skipButton)
        .Field("unlockButton", &CharacterUnlockSystem::unlockButton)
        .Field("contButton", &CharacterUnlockSystem::contButton)
        .Field("unlockFreeButton", &CharacterUnlockSystem::unlockFreeButton)
        .Field("progressSlider", &CharacterUnlockSystem::progressSlider)
        .Field("sliderProgressLabel", &CharacterUnlockSystem::sliderProgressLabel)
        .Field("maskImage", &CharacterUnlockSystem::maskImage)
        .Field("icon", &CharacterUnlockSystem::icon)
        .Field("iconSlider", &CharacterUnlockSystem::iconSlider)
        .Field("nxtProgress", &CharacterUnlockSystem::nxtProgress)
        .Field("sliderFillTime", &CharacterUnlockSystem::sliderFillTime)
        .Field("sliderFillEase", &CharacterUnlockSystem::sliderFillEase)
        .Field("adfree", &CharacterUnlockSystem::adfree)
        .Op("OnLevelComplete", &CharacterUnlockSystem::OnLevelComplete)
        .Op("ShowAds", &CharacterUnlockSystem::ShowAds)
        .Op("ClaimItem", &CharacterUnlockSystem::ClaimItem)
        .Op("ShowSkipButton", &CharacterUnlockSystem::ShowSkipButton)
        .Op("SliderFillComplete", &CharacterUnlockSystem::SliderFillComplete);
}

void CharacterUnlockSystem::OnCreate() { instance = this; }

void CharacterUnlockSystem::OnStart() {
    // 1. The saved character goes to the game controller before it starts.
    HandOverSavedCharacter(engine(), gamemanager.get(), defaultPlayer);
    // 2. and 3. The target of the bar.
    characterInUnlockingState.reset();
    nxtProgress = 0;
    const std::string next = SavedProgress(engine()).NextCharacter();
    if (next.empty()) {
        if (!characterUnlockDatas.empty()) characterInUnlockingState = 0;
    } else if (next != SavedProgress::kNoNextPlayer) {
        for (size_t i = 0; i < characterUnlockDatas.size(); ++i) {
            const auto& c = characterUnlockDatas[i].character;
            if (c && c->characterID == next) characterInUnlockingState = i;
        }
    }
    CharacterUnlockData* target = Target();
    if (target && !target->character) {
        log().Warning("CharacterUnlockSystem \"" + object().path() + "\": unlock entry " +
                      std::to_string(*characterInUnlockingState) + " has no character; no bar fills");
        characterInUnlockingState.reset();
        target = nullptr;
    }
    // 4. Show the target's icon behind the mask.
    if (target) {
        if (icon) icon->SetSprite(target->character->icon);
        if (iconSlider) iconSlider->SetSprite(target->character->icon);
        Show(maskImage, true);
    }
}

CharacterUnlockData* CharacterUnlockSystem::Target() {
    if (!characterInUnlockingState || *characterInUnlockingState >= characterUnlockDatas.size()) return nullptr;
    return &characterUnlockDatas[*characterInUnlockingState];
}

void CharacterUnlockSystem::OnLevelComplete() { StartSequence(ShowUnlockScreen()); }

Sequence CharacterUnlockSystem::ShowUnlockScreen() {
    // 1. Wait two game seconds after the win.
    co_await GameSeconds(2);
    // 2. The panel, without its buttons yet.
    Show(unlockPanel, true);
    Show(skipButton, false);
    Show(unlockButton, false);
    // 3. Nothing left to earn.
    CharacterUnlockData* target = Target();
    if (!target) {
        Show(contButton, true);
        if (progressSlider) progressSlider->object().SetActive(false);
        if (icon && icon->transform().parent()) icon->transform().parent()->object().SetActive(false);
        co_return;
    }
    // 4. and 5. The bar's target is there: read the value it reached.
    Show(contButton, false);
    const int reached = SavedProgress(engine()).UnlockProgress();
    // 6. The next value of the bar.
    const std::vector<int>& steps = target->unlockPercentagePerLevel;
    bool finishFill = false;
    if (reached == 0 && !steps.empty()) {
        nxtProgress = steps.front();
    } else {
        for (size_t k = 0; k < steps.size(); ++k) {
            if (steps[k] != reached) continue;
            if (k + 1 < steps.size())
                nxtProgress = steps[k + 1];
            else {
                // The last value is saved only when a fill to it never ended (the game was
                // closed meanwhile): that fill ends now.
                nxtProgress = reached;
                finishFill = true;
            }
            break;
        }
    }
    // 7. The saved value runs ahead of the bar.
    SavedProgress(engine()).SetUnlockProgress(nxtProgress);
    // 8. The bar starts at the value reached.
    if (progressSlider) progressSlider->SetValue(static_cast<float>(reached));
    if (finishFill) {
        ShowProgress(static_cast<float>(reached));
        SliderFillComplete();
        co_return;
    }
    // 9. The bar fills to its next value.
    Ref<Slider> slider = progressSlider;
    Ref<CharacterUnlockSystem> self(this);
    const float from = static_cast<float>(reached);
    tweens()
        .Value([slider, from] { return slider ? slider->value : from; }, static_cast<float>(nxtProgress), sliderFillTime,
               [self](float v) {
                   if (self) self->ShowProgress(v);
               })
        .SetEase(sliderFillEase)
        .BindTo(life())
        .OnComplete([self] {
            if (self) self->SliderFillComplete();
        });
}

void CharacterUnlockSystem::ShowProgress(float value) {
    float shown = value;
    if (progressSlider) {
        progressSlider->SetValue(value);
        shown = progressSlider->value;
    }
    const std::string percent = std::to_string(static_cast<int>(std::trunc(shown))) + " %";  // contract text
    if (sliderProgressLabel) sliderProgressLabel->SetText(percent);
    if (iconSlider) iconSlider->SetFillAmount(shown / 100);
}

void CharacterUnlockSystem::SliderFillComplete() {
    // 1. Short of 100 the player goes on.
    if (nxtProgress != 100) {
        Show(contButton, true);
        return;
    }
    // 2. At 100 the claim is offered.
    if (adfree) {
        Show(unlockFreeButton, true);
        Show(maskImage, false);
    } else {
        Show(unlockButton, true);
        Show(maskImage, false);
        Invoke(&CharacterUnlockSystem::ShowSkipButton, 1.5f);
    }
    CharacterUnlockData* target = Target();
    if (!target || !target->character) return;
    // 3. The next entry becomes the target of the bar.
    const size_t i = *characterInUnlockingState;
    std::string next = SavedProgress::kNoNextPlayer;
    if (i + 1 < characterUnlockDatas.size()) {
        if (const auto& c = characterUnlockDatas[i + 1].character)
            next = c->characterID;
        else
            log().Warning("CharacterUnlockSystem \"" + object().path() + "\": unlock entry " + std::to_string(i + 1) +
                          " has no character; the unlock order ends here");
    }
    // 4. Earned, not claimed yet; a character the player already owns (from a free claim)
    // stays owned. 5. The bar starts again from 0.
    SavedProgress(engine()).CompleteUnlockBar(target->character->characterID, next);
}

void CharacterUnlockSystem::ShowSkipButton() { Show(skipButton, true); }

void CharacterUnlockSystem::ShowAds() {
    // A second press while the advertisement runs asks for nothing more.
    ad_.Show(*this, [this](bool earned) {
        if (earned) ClaimItem();
    });
}

void CharacterUnlockSystem::ClaimItem() {
    CharacterUnlockData* target = Target();
    if (!target || !target->character) {
        log().Warning("CharacterUnlockSystem \"" + object().path() + "\": there is no character to claim");
        return;
    }
    // 1. to 3. Own the target and play it.
    SavedProgress progress(engine());
    progress.ClaimCharacter(target->character->characterID);
    // 4. The next scene.
    progress.LoadNextScene();
}

void CharacterUnlockSystem::CheckContent(ContentCheck& check) const {
    // Every entry a character, and percentages that rise from above 0 to exactly 100, each
    // once (the bar completes only on 100).
    const std::string field = "CharacterUnlockSystem.characterUnlockDatas";
    for (size_t i = 0; i < characterUnlockDatas.size(); ++i) {
        const CharacterUnlockData& entry = characterUnlockDatas[i];
        const std::string which = "entry " + std::to_string(i) +
                                  (entry.character ? " (" + ContentError::Quote(entry.character->characterID) + ")"
                                                   : std::string());
        if (!entry.character) check.Problem(field, which + " has no character");
        const std::vector<int>& steps = entry.unlockPercentagePerLevel;
        if (steps.empty()) {
            check.Problem(field, which + ": no percentages; its bar would never fill");
            continue;
        }
        bool rising = steps.front() > 0;
        for (size_t k = 1; k < steps.size(); ++k) rising = rising && steps[k] > steps[k - 1];
        if (!rising || steps.back() > 100)
            check.Problem(field, which + ": the percentages must rise from above 0, each once, up to 100");
        else if (steps.back() != 100)
            check.Problem(field, which + ": the last percentage is " + std::to_string(steps.back()) +
                                     "; the character is earned only when the bar reaches 100");
    }
}

}  // namespace gr
