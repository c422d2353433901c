/*
 * Fills a Registry with the classes that scenes and assets may name, tying each C++ type to a name
 * given as text. The engine's classes come first, then the game's records and assets, then its
 * components, with the finale, collection and placer groups delegated to functions of their own.
 * It has to run before content is loaded with the registry, as EditCommand does before it builds a
 * scene.
 */
#include "app/GameClasses.h"

#include "collection/CollectionClasses.h"
#include "events/AnimationEventListner.h"
#include "events/GameEvent.h"
#include "events/GameEventData.h"
#include "events/GameEventListener.h"
#include "flow/ABTestingHandler.h"
#include "flow/Gamemanager.h"
#include "flow/Level.h"
#include "flow/LoadingScene.h"
#include "flow/LoadingSceneData.h"
#include "flow/SceneLoader.h"
#include "hud/CameraMixerSizeBased.h"
#include "hud/FlyingText.h"
#include "hud/LevelIcon.h"
#include "hud/LookAtCamera.h"
#include "hud/UImanager.h"
#include "hud/UpgradeButton.h"
#include "opponents/Enemy.h"
#include "opponents/FinalWall.h"
#include "opponents/FinaleClasses.h"
#include "opponents/Ragdoll.h"
#include "opponents/WallData.h"
#include "platform/EngineClasses.h"
#include "platform/content/Registry.h"
#include "runner/CharacterLevelUpData.h"
#include "runner/CharaterUpgradeSystem.h"
#include "runner/Gem.h"
#include "runner/LevelUpData.h"
#include "runner/MultiplayerGate.h"
#include "runner/Obstacles.h"
#include "runner/PickObjects.h"
#include "runner/PlacerClasses.h"
#include "runner/SubCharater.h"
#include "runner/Test.h"

namespace gr {

// The text is independent of the type in the angle brackets: renaming a C++ class leaves the
// registered name alone, while changing the text changes the name content has to use. Spellings
// such as "CharaterUpgradeSystem" are therefore part of the content format and must match it
// letter for letter.
void RegisterGameClasses(Registry& registry) {
    RegisterEngineClasses(registry);

    // Records and assets first: components name them.
    registry.AddRecord<LevelUpData>("LevelUpData");
    // An asset is registered with AddAsset and a plain record with AddRecord, so a new data class
    // needs the call that fits its kind, and a place above the components.
    registry.AddAsset<CharacterLevelUpData>("CharacterLevelUpData");
    registry.AddAsset<GameEvent>("GameEvent");
    registry.AddRecord<GameEventData>("GameEventData");
    registry.AddRecord<LoadingSceneData>("LoadingSceneData");

    // Game flow.
    registry.AddComponent<Gamemanager>("Gamemanager");
    registry.AddComponent<Level>("Level");
    registry.AddComponent<SceneLoader>("SceneLoader");
    registry.AddComponent<LoadingScene>("LoadingScene");
    registry.AddComponent<ABTestingHandler>("ABTestingHandler");
    // Player runner.
    registry.AddComponent<CharaterUpgradeSystem>("CharaterUpgradeSystem");
    registry.AddComponent<SubCharater>("SubCharater");
    registry.AddComponent<MultiplayerGate>("MultiplayerGate");
    registry.AddComponent<PickObjects>("PickObjects");
    registry.AddComponent<Obstacles>("Obstacles");
    registry.AddComponent<Gem>("Gem");
    registry.AddComponent<Test>("Test");
    // Opponents and finale.
    registry.AddComponent<Enemy>("Enemy");
    registry.AddComponent<Ragdoll>("Ragdoll");
    // Finale classes are listed in that function, so a new one is added there and not in this
    // list; the collection and placer calls below work the same way.
    RegisterFinaleClasses(registry);
    // Event channels.
    registry.AddComponent<GameEventListener>("GameEventListener");
    registry.AddComponent<AnimationEventListner>("AnimationEventListner");
    // HUD and views.
    registry.AddComponent<UImanager>("UImanager");
    registry.AddComponent<UpgradeButton>("UpgradeButton");
    registry.AddComponent<LevelIcon>("LevelIcon");
    registry.AddComponent<FlyingText>("FlyingText");
    registry.AddComponent<LookAtCamera>("LookAtCamera");
    registry.AddComponent<CameraMixerSizeBased>("CameraMixerSizeBased");
    // Character collection.
    RegisterCollectionClasses(registry);
    // Authoring aids.
    RegisterPlacerClasses(registry);
}

}  // namespace gr
