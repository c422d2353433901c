#include "runner/PickObjects.h"

#include "platform/content/FieldCodec.h"

namespace gr {

void PickObjects::Describe(TypeBuilder<PickObjects>& t) { t.Field("LEVEL_CHANGE", &PickObjects::LEVEL_CHANGE); }

}  // namespace gr
