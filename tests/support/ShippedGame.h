#pragma once
// The shipped game played in the test's own process: an engine with a store
// in memory whose scenes are built from the content folder the game ships with.
#include <string>

#include "platform/content/ContentLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"

namespace gr::test {

class ShippedGame {
public:
    ShippedGame();
    ~ShippedGame();
    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;

    Engine& engine() { return engine_; }
    // Loads the scene at once; "" or what went wrong.
    std::string Load(const std::string& scene) { return engine_.LoadSceneNow(scene); }

private:
    Registry registry_;  // outlives the engine, which clones with it
    Engine engine_;
    ContentLoader loader_;
};

}  // namespace gr::test
