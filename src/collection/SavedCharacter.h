#pragma once
// The character the player plays with, as saved under "currPlayer": both
// unlock screens hand it to the game controller when their scene starts,
// before that controller starts.
#include <memory>

namespace gr {

class CharacterLevelUpData;
class Engine;
class Gamemanager;

// Makes the saved character current in `gamemanager` (when set); `fallback`'s
// characterID when none was saved.
void HandOverSavedCharacter(Engine& engine, Gamemanager* gamemanager,
                            const std::shared_ptr<CharacterLevelUpData>& fallback);

}  // namespace gr
