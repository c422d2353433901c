/*
 * Binds a roster entry's character and its ownership number to their content names.
 */
#include "collection/UnlockableCharacterData.h"

#include "platform/content/FieldCodec.h"

namespace gr {

void UnlockableCharacterData::Describe(TypeBuilder<UnlockableCharacterData>& t) {
    t.Field("chr", &UnlockableCharacterData::chr).Field("id", &UnlockableCharacterData::id);
}

}  // namespace gr
