#pragma once
// What a headless run did, printed as one JSON object when it ends:
//   {"frames": n, "seconds": real, "sceneLoads": [names in order], "wins": n,
//    "losses": n, "gemsCredited": n, "gemsSpent": n, "stoppedBy": "until:win",
//    "levelReached": n, "gemsCollected": n, "runEnd": "end-of-track",
//    "attempts": [{"scene": ..., "level": n, ...}, ...],
//    "store": {every key: value}, "saved": true}
// The store holds the saved progress; flow/SavedProgress.h names its keys.
// Wins, losses and gems come from the engine's journal (kinds "win", "loss",
// "gem-credited" and "gems-spent", summed by value for the gems). The three
// keys after stoppedBy describe one attempt: the one under way when the run
// stopped, or, for a run stopped by a scene load, the attempt that this load
// ended (the new one has not begun). They give the runner's level, the gems
// picked up on the track (the game controller's count) and how the run along
// the track ended: "end-of-track" (the runner reached the end), "beaten" (it
// was beaten) or "running" (neither yet, or no runner). "attempts" lists
// every attempt in order (app/AttemptLog.h). "saved" tells whether the store
// file holds every change of the run; when it is false, "saveError" says why
// (for instance "saving failed: database or disk is full").
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AttemptLog.h"
#include "flow/SavedProgress.h"

namespace gr {

class CharaterUpgradeSystem;
class Engine;
class SettingsStore;

class Summary {
public:
    // The journal kinds the summary counts.
    static constexpr const char* kWin = "win";
    static constexpr const char* kLoss = "loss";
    static constexpr const char* kGemCredited = SavedProgress::kGemCredited;
    static constexpr const char* kGemsSpent = SavedProgress::kGemsSpent;
    static constexpr const char* kReward = SavedProgress::kReward;

    // Notes a scene switch (hooked to Engine::onSceneLoaded): its name, and the attempt it begins.
    void SceneLoaded(Engine& engine, const std::string& name);
    // The scene about to be replaced (hooked to Engine::onSceneLeaving): the attempt it ends.
    void SceneLeaving(Engine& engine) { attempts_.SceneLeaving(engine); }
    const std::vector<std::string>& sceneLoads() const { return sceneLoads_; }
    const AttemptLog& attempts() const { return attempts_; }
    // Why the run stopped ("max-seconds", "until:win", ...); `atSceneLoad` when a scene load
    // stopped it.
    void SetStoppedBy(std::string why, bool atSceneLoad = false) {
        stoppedBy_ = std::move(why);
        stoppedAtSceneLoad_ = atSceneLoad;
    }
    const std::string& stoppedBy() const { return stoppedBy_; }

    // The summary of the run so far: clocks and journal of `engine`, keys of `store`.
    nlohmann::ordered_json Build(Engine& engine, const SettingsStore& store) const;
    // How the runner's run ended: "end-of-track", "beaten" or "running" (also without a runner).
    static const char* RunEnd(const CharaterUpgradeSystem* runner);
    // Every key of a store as a JSON object (integers as numbers, texts as strings).
    static nlohmann::ordered_json StoreJson(const SettingsStore& store);

private:
    std::vector<std::string> sceneLoads_;
    AttemptLog attempts_;
    std::string stoppedBy_;
    bool stoppedAtSceneLoad_ = false;
};

}  // namespace gr
