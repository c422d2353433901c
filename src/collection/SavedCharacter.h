#pragma once
// The character the player plays with, as saved under "currPlayer"; the
// unlock screens hand it to the game controller when their scene starts.
#include <memory>
#include <string>

#include "platform/store/SettingsStore.h"
#include "runner/CharacterLevelUpData.h"

namespace gr {

// The saved "currPlayer", or `fallback`'s characterID when it was never written.
inline std::string SavedCharacterId(const SettingsStore& store, const std::shared_ptr<CharacterLevelUpData>& fallback) {
    return store.GetString("currPlayer", fallback ? fallback->characterID : std::string());
}

}  // namespace gr
