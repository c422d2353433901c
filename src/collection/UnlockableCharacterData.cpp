#include "collection/UnlockableCharacterData.h"

#include "platform/FieldCodec.h"

namespace gr {

void UnlockableCharacterData::Describe(TypeBuilder<UnlockableCharacterData>& t) {
    t.Field("chr", &UnlockableCharacterData::chr).Field("id", &UnlockableCharacterData::id);
}

}  // namespace gr
