/*
 * Describes the dot's image reference as its one content field.
 */
#include "hud/LevelIcon.h"

#include "platform/content/FieldCodec.h"
#include "platform/ui/Image.h"

namespace gr {

void LevelIcon::Describe(TypeBuilder<LevelIcon>& t) { t.Field("image", &LevelIcon::image); }

}  // namespace gr
