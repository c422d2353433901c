/*
 * Looks up the saved character id, with the fallback's characterID or else an empty string as the
 * default, and passes it to the controller's SetCharacter.
 */
#include "collection/SavedCharacter.h"

#include <string>

#include "flow/CharacterLevelUpData.h"
#include "flow/Gamemanager.h"
#include "flow/SavedProgress.h"

namespace gr {

void HandOverSavedCharacter(Engine& engine, Gamemanager* gamemanager,
                            const std::shared_ptr<CharacterLevelUpData>& fallback) {
    const std::string id = SavedProgress(engine).CurrentCharacter(fallback ? fallback->characterID : std::string());
    if (gamemanager) gamemanager->SetCharacter(id);
}

}  // namespace gr
