#include "collection/CharacterUnlockSystem.h"

#include "flow/Gamemanager.h"
#include "platform/FieldCodec.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/SettingsStore.h"
#include "platform/Slider.h"

namespace gr {

void CharacterUnlockSystem::Describe(TypeBuilder<CharacterUnlockSystem>& t) {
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
        .Field("adfree", &CharacterUnlockSystem::adfree);
}

void CharacterUnlockSystem::OnCreate() { instance = this; }

void CharacterUnlockSystem::OnStart() {
    // 1. The saved character goes to the game controller before it starts.
    const std::string id = store().GetString("currPlayer", defaultPlayer ? defaultPlayer->characterID : std::string());
    if (gamemanager) gamemanager->SetCharacter(id);
}

}  // namespace gr
