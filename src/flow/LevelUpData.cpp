#include "flow/LevelUpData.h"

#include "platform/content/FieldCodec.h"

namespace gr {

void LevelUpData::Describe(TypeBuilder<LevelUpData>& t) {
    t.Field("id", &LevelUpData::id)
        .Field("objectToSpawn", &LevelUpData::objectToSpawn)
        .Field("scale", &LevelUpData::scale)
        .Field("index", &LevelUpData::index);
}

}  // namespace gr
