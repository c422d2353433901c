/*
 * Hands the registry each component type listed here by type alone, without a name argument; a new
 * runner component needs its own AddComponent line to be registered through this call.
 */
#include "runner/RunnerClasses.h"

#include "platform/content/Registry.h"
#include "runner/CharaterUpgradeSystem.h"
#include "runner/Gem.h"
#include "runner/MultiplayerGate.h"
#include "runner/Obstacles.h"
#include "runner/PickObjects.h"
#include "runner/SplineObjectPlacer.h"
#include "runner/SubCharater.h"
#include "runner/Test.h"

namespace gr {

void RegisterRunnerClasses(Registry& registry) {
    registry.AddComponent<CharaterUpgradeSystem>();
    registry.AddComponent<SubCharater>();
    registry.AddComponent<MultiplayerGate>();
    registry.AddComponent<PickObjects>();
    registry.AddComponent<Obstacles>();
    registry.AddComponent<Gem>();
    registry.AddComponent<Test>();
    registry.AddComponent<SplineObjectPlacer>();
}

}  // namespace gr
