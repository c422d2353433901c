#pragma once
// The upgrade button's view: the pieces the HUD fills when it offers an upgrade.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class Image;
class Label;

class UpgradeButton : public Component {
    GR_COMPONENT(UpgradeButton, 0)
public:
    Ref<Label> gemNeeded;   // the price of the next upgrade
    Ref<Label> nxtLevel;    // the level the upgrade leads to
    Ref<Image> playerIcon;  // the current character's icon

    static void Describe(TypeBuilder<UpgradeButton>& t);
};

}  // namespace gr
