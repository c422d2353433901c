#include "app/GameClasses.h"

#include "collection/CharacterFreeUnlockSystem.h"
#include "collection/CharacterUnlockData.h"
#include "collection/CharacterUnlockSystem.h"
#include "collection/ClaimData.h"
#include "events/GameEvent.h"
#include "events/GameEventData.h"
#include "events/GameEventListener.h"
#include "flow/ABTestingHandler.h"
#include "flow/Gamemanager.h"
#include "flow/Level.h"
#include "flow/LoadingScene.h"
#include "flow/LoadingSceneData.h"
#include "flow/SceneLoader.h"
#include "hud/LevelIcon.h"
#include "hud/UImanager.h"
#include "hud/UpgradeButton.h"
#include "opponents/Enemy.h"
#include "opponents/FinalWall.h"
#include "opponents/WallData.h"
#include "platform/EngineClasses.h"
#include "platform/Registry.h"
#include "runner/CharacterLevelUpData.h"
#include "runner/CharaterUpgradeSystem.h"
#include "runner/LevelUpData.h"
#include "runner/SubCharater.h"

namespace gr {

void RegisterGameClasses(Registry& registry) {
    RegisterEngineClasses(registry);

    // Records and assets first: components name them.
    registry.AddRecord<LevelUpData>("LevelUpData");
    registry.AddAsset<CharacterLevelUpData>("CharacterLevelUpData");
    registry.AddAsset<GameEvent>("GameEvent");
    registry.AddRecord<GameEventData>("GameEventData");
    registry.AddRecord<LoadingSceneData>("LoadingSceneData");
    registry.AddRecord<WallData>("WallData");
    registry.AddRecord<CharacterUnlockData>("CharacterUnlockData");
    registry.AddRecord<ClaimData>("ClaimData");

    // Game flow.
    registry.AddComponent<Gamemanager>("Gamemanager");
    registry.AddComponent<Level>("Level");
    registry.AddComponent<SceneLoader>("SceneLoader");
    registry.AddComponent<LoadingScene>("LoadingScene");
    registry.AddComponent<ABTestingHandler>("ABTestingHandler");
    // Player runner.
    registry.AddComponent<CharaterUpgradeSystem>("CharaterUpgradeSystem");
    registry.AddComponent<SubCharater>("SubCharater");
    // Opponents and finale.
    registry.AddComponent<Enemy>("Enemy");
    registry.AddComponent<FinalWall>("FinalWall");
    // Event channels.
    registry.AddComponent<GameEventListener>("GameEventListener");
    // HUD and views.
    registry.AddComponent<UImanager>("UImanager");
    registry.AddComponent<UpgradeButton>("UpgradeButton");
    registry.AddComponent<LevelIcon>("LevelIcon");
    // Character collection.
    registry.AddComponent<CharacterUnlockSystem>("CharacterUnlockSystem");
    registry.AddComponent<CharacterFreeUnlockSystem>("CharacterFreeUnlockSystem");
}

}  // namespace gr
