/*
 * Hands the flow's types to the caller's registry and keeps no state of its own; records and the
 * asset go in under an explicit name string, components by type alone.
 */
#include "flow/FlowClasses.h"

#include "flow/ABTestingHandler.h"
#include "flow/ChangeEnvironment.h"
#include "flow/CharacterLevelUpData.h"
#include "flow/Gamemanager.h"
#include "flow/Level.h"
#include "flow/LevelUpData.h"
#include "flow/LoadingScene.h"
#include "flow/LoadingSceneData.h"
#include "flow/SceneLoader.h"
#include "platform/content/Registry.h"

namespace gr {

void RegisterFlowClasses(Registry& registry) {
    registry.AddRecord<LoadingSceneData>("LoadingSceneData");
    registry.AddRecord<LevelUpData>("LevelUpData");
    // Its form table is a vector of the LevelUpData record added above.
    registry.AddAsset<CharacterLevelUpData>("CharacterLevelUpData");
    registry.AddComponent<Gamemanager>();
    registry.AddComponent<Level>();
    registry.AddComponent<SceneLoader>();
    registry.AddComponent<LoadingScene>();
    registry.AddComponent<ABTestingHandler>();
    registry.AddComponent<ChangeEnvironment>();
}

}  // namespace gr
