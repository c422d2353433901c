/*
 * Binds each content field name to the struct member that it fills.
 */
#include "opponents/WallData.h"

#include "platform/content/FieldCodec.h"

namespace gr {

void WallData::Describe(TypeBuilder<WallData>& t) {
    t.Field("mul", &WallData::mul).Field("wallColor", &WallData::wallColor).Field("wall", &WallData::wall);
}

}  // namespace gr
