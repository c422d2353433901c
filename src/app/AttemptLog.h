#pragma once
// Every attempt of a run, in order, as the summary lists it. One load of a
// gameplay scene (a scene whose game controller is running) is one attempt;
// it ends when the next scene replaces it, or is still under way when the
// run stops. For each attempt:
//   scene, level (the saved level number it was played at), entry (the index
//   of the played level in the game controller's list), outcome ("won",
//   "lost", or "unfinished"), runnerLevel (the runner's level at the end),
//   bossLevel, power (the final punch's, percent; 0 without a power phase),
//   ratio (the reward multiplier; 0 before the punch landed), wall (the
//   number, from 1, of the wall the boss flew to; 0 without a wall run),
//   gems (picked up on the track), reward (the reward burst's gems; 0
//   without a win), seconds (game seconds the attempt lasted) and runEnd
//   (how the run along the track ended, as Summary::RunEnd says).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gr {

class Engine;
class Scene;

struct Attempt {
    std::string scene;
    int level = 0;
    int entry = -1;
    std::string outcome = "unfinished";
    int runnerLevel = 0;
    int bossLevel = 0;
    float power = 0;
    float ratio = 0;
    int wall = 0;
    int gems = 0;
    int reward = 0;
    double seconds = 0;
    std::string runEnd = "running";

    nlohmann::ordered_json ToJson() const;
    // An attempt as ToJson wrote it (a run's summary read back); absent keys keep their defaults.
    static Attempt FromJson(const nlohmann::json& j);
};

class AttemptLog {
public:
    // A scene became the active one (hooked to Engine::onSceneLoaded): an attempt begins
    // when it holds a running game controller.
    void SceneLoaded(Engine& engine);
    // A scene is about to be replaced (hooked to Engine::onSceneLeaving): the attempt under
    // way, if any, ends as the scene stands now.
    void SceneLeaving(Engine& engine);

    // The attempts that have ended, in order.
    const std::vector<Attempt>& ended() const { return ended_; }
    // Whether an attempt is under way.
    bool underWay() const { return open_; }
    // The attempt under way as it stands now (only while underWay()).
    Attempt Current(Engine& engine) const;
    // Every attempt: the ended ones, then the one under way.
    std::vector<Attempt> All(Engine& engine) const;

private:
    std::vector<Attempt> ended_;
    bool open_ = false;
    std::string scene_;
    int level_ = 0;
    double startTime_ = 0;
    // The journal's counts when the attempt under way began.
    int winsAtStart_ = 0;
    int lossesAtStart_ = 0;
    int rewardsAtStart_ = 0;
};

}  // namespace gr
