/*
 * Fills the caller's registry by passing it in turn to the engine, content and game-folder
 * registration functions.
 */
#include "flow/GameClasses.h"

#include "collection/CollectionClasses.h"
#include "events/EventClasses.h"
#include "flow/FlowClasses.h"
#include "hud/HudClasses.h"
#include "opponents/OpponentClasses.h"
#include "platform/EngineClasses.h"
#include "platform/content/ContentLoader.h"
#include "runner/RunnerClasses.h"

namespace gr {

void RegisterGameClasses(Registry& registry) {
    RegisterEngineClasses(registry);
    AddContentTypes(registry);
    // Gamemanager, Level and the scene loaders enter through this call, so a new flow class needs
    // no line here.
    RegisterFlowClasses(registry);
    RegisterRunnerClasses(registry);
    RegisterOpponentClasses(registry);
    RegisterEventClasses(registry);
    RegisterHudClasses(registry);
    RegisterCollectionClasses(registry);
}

}  // namespace gr
