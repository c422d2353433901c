/*
 * Binds a character and its scene object to their content names.
 */
#include "collection/ObjectData.h"

#include "platform/content/FieldCodec.h"

namespace gr {

void ObjectData::Describe(TypeBuilder<ObjectData>& t) {
    t.Field("character", &ObjectData::character).Field("objectToEnable", &ObjectData::objectToEnable);
}

}  // namespace gr
