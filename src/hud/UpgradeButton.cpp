/*
 * Binds the view's three references to content field names, so authored data can fill them; it
 * holds no behaviour.
 */
#include "hud/UpgradeButton.h"

#include "platform/content/FieldCodec.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace gr {

void UpgradeButton::Describe(TypeBuilder<UpgradeButton>& t) {
    t.Field("gemNeeded", &UpgradeButton::gemNeeded)
        .Field("nxtLevel", &UpgradeButton::nxtLevel)
        .Field("playerIcon", &UpgradeButton::playerIcon);
}

}  // namespace gr
