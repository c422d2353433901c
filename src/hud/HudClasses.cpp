/*
 * Registers the HUD's component classes with the content registry in one call; a new HUD component
 * needs its own line in this list to be registered along with them.
 */
#include "hud/HudClasses.h"

#include "hud/CameraMixerSizeBased.h"
#include "hud/FlyingText.h"
#include "hud/LevelIcon.h"
#include "hud/LookAtCamera.h"
#include "hud/UImanager.h"
#include "hud/UpgradeButton.h"
#include "platform/content/Registry.h"

namespace gr {

void RegisterHudClasses(Registry& registry) {
    registry.AddComponent<UImanager>();
    registry.AddComponent<UpgradeButton>();
    registry.AddComponent<LevelIcon>();
    registry.AddComponent<FlyingText>();
    registry.AddComponent<LookAtCamera>();
    registry.AddComponent<CameraMixerSizeBased>();
}

}  // namespace gr
