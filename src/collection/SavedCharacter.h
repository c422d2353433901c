#pragma once
// The character the player plays with, as saved under "currPlayer"; the
// unlock screens hand it to the game controller when their scene starts.
#include <memory>
#include <string>

#include "flow/SavedProgress.h"
#include "runner/CharacterLevelUpData.h"

namespace gr {

// The saved "currPlayer", or `fallback`'s characterID when it was never written.
inline std::string SavedCharacterId(Engine& engine, const std::shared_ptr<CharacterLevelUpData>& fallback) {
    return SavedProgress(engine).CurrentCharacter(fallback ? fallback->characterID : std::string());
}

}  // namespace gr
