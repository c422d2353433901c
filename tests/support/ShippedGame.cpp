/*
 * Joins a registry, an engine and a content loader so that a test can load the shipped scenes.
 */
#include "support/ShippedGame.h"

#include "flow/GameClasses.h"
#include "support/Gaterun.h"

namespace gr::test {

namespace {
// Lets the initialiser list fill the registry before the loader receives it.
Registry& Registered(Registry& r) {
    RegisterGameClasses(r);
    return r;
}
}  // namespace

ShippedGame::ShippedGame() : loader_(engine_, Registered(registry_), ShippedContent().string()) {
    engine_.store().OpenInMemory();
    engine_.SetRegistry(&registry_);
    engine_.SetSceneBuilder(loader_.Builder());
}

// Members go in reverse order, the loader before the engine, so the engine drops the loader's
// builder first.
ShippedGame::~ShippedGame() { engine_.SetSceneBuilder({}); }

}  // namespace gr::test
