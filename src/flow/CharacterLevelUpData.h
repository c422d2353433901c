#pragma once
// A playable character: its picture, its identifier (also the settings key of
// its upgrade count and the stem of its ownership key, see flow/SavedProgress.h)
// and its form table. It stands beside the game controller's roster and the
// saved progress; the runner, the opponents and the collection screens read it.
#include <string>
#include <vector>

#include "flow/LevelUpData.h"
#include "platform/content/Sprite.h"
#include "platform/core/Asset.h"

namespace gr {

class ContentCheck;
template <class T>
class TypeBuilder;

class CharacterLevelUpData : public Asset {
public:
    Sprite icon;                              // shown on upgrade, unlock and claim screens
    std::string characterID;                  // identifier and settings key
    std::vector<LevelUpData> levelUpCharater;  // the form table, ascending by id
    float AdjustScaleFactor = 1;              // multiplies every form's scale

    static void Describe(TypeBuilder<CharacterLevelUpData>& t);
    // Notes in `check` what validate finds wrong with this character as authored.
    void CheckContent(ContentCheck& check) const;
};

}  // namespace gr
