#include "collection/CharacterFreeUnlockSystem.h"

#include "flow/Gamemanager.h"
#include "platform/FieldCodec.h"
#include "platform/Image.h"
#include "platform/SettingsStore.h"

namespace gr {

void CharacterFreeUnlockSystem::Describe(TypeBuilder<CharacterFreeUnlockSystem>& t) {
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
        .Field("randomClaimDataEnabled", &CharacterFreeUnlockSystem::randomClaimDataEnabled);
}

void CharacterFreeUnlockSystem::OnCreate() { instance = this; }

void CharacterFreeUnlockSystem::OnStart() {
    // 1. The saved character goes to the game controller before it starts.
    const std::string id = store().GetString("currPlayer", defaultPlayer ? defaultPlayer->characterID : std::string());
    if (gamemanager) gamemanager->SetCharacter(id);
}

}  // namespace gr
