#include "hud/UpgradeButton.h"

#include "platform/FieldCodec.h"
#include "platform/Image.h"
#include "platform/Label.h"

namespace gr {

void UpgradeButton::Describe(TypeBuilder<UpgradeButton>& t) {
    t.Field("gemNeeded", &UpgradeButton::gemNeeded)
        .Field("nxtLevel", &UpgradeButton::nxtLevel)
        .Field("playerIcon", &UpgradeButton::playerIcon);
}

}  // namespace gr
