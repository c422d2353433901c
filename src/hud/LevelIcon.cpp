#include "hud/LevelIcon.h"

#include "platform/FieldCodec.h"
#include "platform/Image.h"

namespace gr {

void LevelIcon::Describe(TypeBuilder<LevelIcon>& t) { t.Field("image", &LevelIcon::image); }

}  // namespace gr
