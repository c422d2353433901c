/*
 * Builds a record of how one stay in a gameplay scene went. SceneLoaded notes the scene, level,
 * clock and journal counts at the start; Current compares the journal and clock with those notes
 * and reads the rest live from the game controller. SceneLeaving therefore has to run while the
 * old scene still stands, and before the next SceneLoaded, which overwrites the notes without
 * storing an attempt left open.
 */
#include "app/AttemptLog.h"

#include <cmath>
#include <string_view>

#include "app/Summary.h"
#include "flow/Gamemanager.h"
#include "flow/Level.h"
#include "flow/SavedProgress.h"
#include "opponents/Enemy.h"
#include "opponents/FinalWall.h"
#include "platform/core/Engine.h"
#include "runner/CharaterUpgradeSystem.h"

namespace gr {

namespace {

// Floats of the game (a percent, a ratio with one decimal) as the player reads them.
double Rounded(double v, double scale) { return std::round(v * scale) / scale; }

}  // namespace

// Rounding makes the JSON coarser than the struct: power keeps two decimals, ratio one and seconds
// three, so 12.3456 seconds is written as 12.346 and FromJson reads back that value.
nlohmann::ordered_json Attempt::ToJson() const {
    nlohmann::ordered_json j;
    j["scene"] = scene;
    j["level"] = level;
    j["entry"] = entry;
    j["outcome"] = outcome;
    j["runnerLevel"] = runnerLevel;
    j["bossLevel"] = bossLevel;
    j["power"] = Rounded(power, 100);
    j["ratio"] = Rounded(ratio, 10);
    j["wall"] = wall;
    j["gems"] = gems;
    j["reward"] = reward;
    j["seconds"] = Rounded(seconds, 1000);
    j["runEnd"] = runEnd;
    return j;
}

// Anything but an object gives a default Attempt, because value() throws on other JSON types. It
// also throws when a key is present with a type that does not convert.
Attempt Attempt::FromJson(const nlohmann::json& j) {
    Attempt a;
    if (!j.is_object()) return a;
    a.scene = j.value("scene", a.scene);
    a.level = j.value("level", a.level);
    a.entry = j.value("entry", a.entry);
    a.outcome = j.value("outcome", a.outcome);
    a.runnerLevel = j.value("runnerLevel", a.runnerLevel);
    a.bossLevel = j.value("bossLevel", a.bossLevel);
    a.power = j.value("power", a.power);
    a.ratio = j.value("ratio", a.ratio);
    a.wall = j.value("wall", a.wall);
    a.gems = j.value("gems", a.gems);
    a.reward = j.value("reward", a.reward);
    a.seconds = j.value("seconds", a.seconds);
    a.runEnd = j.value("runEnd", a.runEnd);
    return a;
}

// A controller that belongs to a scene other than the active one does not open an attempt.
void AttemptLog::SceneLoaded(Engine& engine) {
    Gamemanager* gm = Gamemanager::instance.get();
    open_ = gm && gm->object().scene() == &engine.activeScene();
    if (!open_) return;
    scene_ = engine.activeScene().name();
    level_ = SavedProgress(engine).Level();
    startTime_ = engine.clock().time();
    const Journal& journal = engine.journal();
    winsAtStart_ = journal.Count(Summary::kWin);
    lossesAtStart_ = journal.Count(Summary::kLoss);
    rewardsAtStart_ = journal.Count(Summary::kReward);
}

void AttemptLog::SceneLeaving(Engine& engine) {
    if (!open_) return;
    ended_.push_back(Current(engine));
    open_ = false;
}

Attempt AttemptLog::Current(Engine& engine) const {
    Attempt a;
    a.scene = scene_;
    a.level = level_;
    a.seconds = engine.clock().time() - startTime_;
    // A win since the start wins the attempt, whatever else came; the reward is the latest burst.
    const Journal& journal = engine.journal();
    // Counts are compared with those at the start because the journal also holds earlier attempts:
    // with 2 wins at the start, only a third makes this one "won".
    if (journal.Count(Summary::kWin) > winsAtStart_)
        a.outcome = "won";
    else if (journal.Count(Summary::kLoss) > lossesAtStart_)
        a.outcome = "lost";
    // Without a new reward the field stays 0; Latest alone could return an earlier attempt's
    // burst.
    if (journal.Count(Summary::kReward) > rewardsAtStart_) a.reward = static_cast<int>(journal.Latest(Summary::kReward));
    const Gamemanager* gm = Gamemanager::instance.get();
    if (!gm) return a;
    a.gems = gm->gemCollected;
    a.power = gm->finalPunchPower;
    a.ratio = gm->currentFinalRatio;
    const Level* level = gm->level.get();
    if (!level) return a;
    for (size_t i = 0; i < gm->levels.size(); ++i)
        if (gm->levels[i].get() == level) a.entry = static_cast<int>(i);
    const CharaterUpgradeSystem* runner = level->mainCharater.get();
    if (!runner) runner = gm->charater.get();
    if (runner) a.runnerLevel = runner->playerLevel;
    a.runEnd = Summary::RunEnd(runner);
    if (const SceneObject* boss = level->mainEnemy.get())
        if (const Enemy* e = boss->GetComponent<Enemy>()) a.bossLevel = e->playerLevel;
    // The boss flies once the punch has landed: to the wall of its ratio, or to the last one.
    const FinalWall* wall = level->finalWall.get();
    if (wall && a.ratio > 0 && !wall->walls.empty()) {
        // WallFor gives an index from 0, or a negative number when no wall matches. Index 2 is
        // recorded as wall 3; with 10 walls, -1 is recorded as wall 10.
        const int at = wall->WallFor(a.ratio);
        a.wall = at >= 0 ? at + 1 : static_cast<int>(wall->walls.size());
    }
    return a;
}

std::vector<Attempt> AttemptLog::All(Engine& engine) const {
    std::vector<Attempt> all = ended_;
    if (open_) all.push_back(Current(engine));
    return all;
}

}  // namespace gr
