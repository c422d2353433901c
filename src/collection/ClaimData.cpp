/*
 * Binds the level number and the two offered characters to the names content uses for them.
 */
#include "collection/ClaimData.h"

#include "platform/content/FieldCodec.h"

namespace gr {

void ClaimData::Describe(TypeBuilder<ClaimData>& t) {
    t.Field("level", &ClaimData::level)
        .Field("leftCharacter", &ClaimData::leftCharacter)
        .Field("rightCharacter", &ClaimData::rightCharacter);
}

}  // namespace gr
