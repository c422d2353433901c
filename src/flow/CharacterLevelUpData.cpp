#include "flow/CharacterLevelUpData.h"

#include "platform/content/FieldCodec.h"

namespace gr {

void CharacterLevelUpData::Describe(TypeBuilder<CharacterLevelUpData>& t) {
    t.Field("icon", &CharacterLevelUpData::icon)
        .Field("characterID", &CharacterLevelUpData::characterID)
        .Field("levelUpCharater", &CharacterLevelUpData::levelUpCharater)
        .Field("AdjustScaleFactor", &CharacterLevelUpData::AdjustScaleFactor);
}

}  // namespace gr
