#include "app/Summary.h"

#include <cmath>
#include <variant>

#include "platform/Engine.h"
#include "platform/SettingsStore.h"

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
    j["store"] = StoreJson(store);
    return j;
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
