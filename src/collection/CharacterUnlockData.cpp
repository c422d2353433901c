/*
 * Registers an unlock entry's character and its bar values with the type builder, under their
 * field names.
 */
#include "collection/CharacterUnlockData.h"

#include "platform/content/FieldCodec.h"

namespace gr {

void CharacterUnlockData::Describe(TypeBuilder<CharacterUnlockData>& t) {
    t.Field("character", &CharacterUnlockData::character)
        .Field("unlockPercentagePerLevel", &CharacterUnlockData::unlockPercentagePerLevel);
}

}  // namespace gr
