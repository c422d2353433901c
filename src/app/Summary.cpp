/*
 * Gathers the account of a run as JSON. Scene names and attempts are collected while scenes
 * change; the clock, the journal totals and the store's keys are read only when Build is called.
 * Build leaves the summary itself unchanged, and its keys print in the order they are added here.
 */
#include "app/Summary.h"

#include <cmath>
#include <variant>

#include "platform/core/Engine.h"
#include "platform/paths/PathCreator.h"
#include "platform/store/SettingsStore.h"
#include "runner/CharaterUpgradeSystem.h"

namespace gr {

void Summary::SceneLoaded(Engine& engine, const std::string& name) {
    sceneLoads_.push_back(name);
    attempts_.SceneLoaded(engine);
}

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
    // The attempt the run stopped in; at a scene load, the one that load ended.
    std::vector<Attempt> all = attempts_.All(engine);
    // Points into `all` or into the ended attempts, so neither may change before the three keys
    // below are written. With no attempt to describe it stays null, and they read 0, 0 and
    // "running".
    const Attempt* described = nullptr;
    if (stoppedAtSceneLoad_ && !attempts_.ended().empty())
        described = &attempts_.ended().back();
    else if (attempts_.underWay())
        described = &all.back();
    j["levelReached"] = described ? described->runnerLevel : 0;
    j["gemsCollected"] = described ? described->gems : 0;
    j["runEnd"] = described ? described->runEnd : "running";
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Attempt& a : all) list.push_back(a.ToJson());
    j["attempts"] = std::move(list);
    j["store"] = StoreJson(store);
    // Whether the file holds those keys: false, with the reason, when changes were not saved.
    j["saved"] = store.allSaved();
    if (!store.allSaved()) j["saveError"] = store.saveError();
    return j;
}

// Being beaten is tested first, so it wins over any distance covered.
const char* Summary::RunEnd(const CharaterUpgradeSystem* runner) {
    if (!runner) return "running";
    if (runner->isPlayerDead) return "beaten";
    if (runner->isGameStart || !runner->pathCreator) return "running";
    // A set endPosition replaces the path's length as the finish: on a path of 120 with the end at
    // 100, a runner at 105 has finished; without endPosition it is still running.
    const float end = runner->endPosition ? runner->endPositionDistance : runner->pathCreator->length();
    return runner->distanceTravelled >= end ? "end-of-track" : "running";
}

nlohmann::ordered_json Summary::StoreJson(const SettingsStore& store) {
    // Starts as an object so that an empty store gives {} and not null.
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
