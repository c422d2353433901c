#include "app/Summary.h"

#include <cmath>
#include <variant>

#include "flow/Gamemanager.h"
#include "flow/Level.h"
#include "platform/core/Engine.h"
#include "platform/paths/PathCreator.h"
#include "platform/store/SettingsStore.h"
#include "runner/CharaterUpgradeSystem.h"

namespace gr {

nlohmann::ordered_json Summary::Build(Engine& engine, const SettingsStore& store) const {
    const Journal& journal = engine.journal();
    nlohmann::ordered_json j;
    j["frames"] = engine.clock().frameCount();
    // Real seconds are sums of frame steps: round off their drift.
    j["seconds"] = std::round(engine.clock().realtimeSinceStartup() * 1e6) / 1e6;
    j["sceneLoads"] = sceneLoads_;
    j["wins"] = journal.Count(kWin);
    j["losses"] = journal.Count(kLoss);
    j["gemsCredited"] = journal.Sum(kGemCredited);
    j["gemsSpent"] = journal.Sum(kGemsSpent);
    j["stoppedBy"] = stoppedBy_;
    // The attempt under way when the run stopped (the current gameplay scene's).
    const Gamemanager* gm = Gamemanager::instance.get();
    const CharaterUpgradeSystem* runner = nullptr;
    if (gm) {
        if (const Level* level = gm->level.get()) runner = level->mainCharater.get();
        if (!runner) runner = gm->charater.get();
    }
    j["levelReached"] = runner ? runner->playerLevel : 0;
    j["gemsCollected"] = gm ? gm->gemCollected : 0;
    j["runEnd"] = RunEnd(runner);
    j["store"] = StoreJson(store);
    return j;
}

const char* Summary::RunEnd(const CharaterUpgradeSystem* runner) {
    if (!runner) return "running";
    if (runner->isPlayerDead) return "beaten";
    if (runner->isGameStart || !runner->pathCreator) return "running";
    const float end = runner->endPosition ? runner->endPositionDistance : runner->pathCreator->length();
    return runner->distanceTravelled >= end ? "end-of-track" : "running";
}

nlohmann::ordered_json Summary::StoreJson(const SettingsStore& store) {
    nlohmann::ordered_json keys = nlohmann::ordered_json::object();
    for (const auto& e : store.All()) {
        if (const int* v = std::get_if<int>(&e.value))
            keys[e.key] = *v;
        else
            keys[e.key] = std::get<std::string>(e.value);
    }
    return keys;
}

}  // namespace gr
