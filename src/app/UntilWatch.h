#pragma once
// The events that end a run (--until) and the watch that sees them happen:
//   win          the game records a win (the level number is saved by then)
//   loss         the game records a loss
//   reward       a win's reward has landed: every gem of the attempt, those
//                picked up on the track and the reward burst, has been credited
//   scene-load   a scene switch after the first gameplay scene (the end of the
//                first attempt)
//   scene-load:N the Nth scene switch (the first scene is load 1)
#include <cstddef>
#include <string>
#include <vector>

namespace gr {

class Journal;

// An event that ends a run.
struct UntilEvent {
    enum class Kind { Win, Loss, Reward, SceneLoad, SceneLoadNumber };
    Kind kind = Kind::Win;
    int number = 0;    // for SceneLoadNumber: stop at this load (1 = the first scene)
    std::string text;  // as given ("scene-load:3"), for the summary's stoppedBy

    // Reads "win", "loss", "reward", "scene-load" or "scene-load:N" (N from 1); false otherwise.
    static bool Parse(const std::string& text, UntilEvent& out);
    // What Parse accepts, for messages.
    static constexpr const char* kExpected = "expected win, loss, reward, scene-load or scene-load:N (N from 1)";
};

// Watches the journal and the scene loads for the events that end the run.
class UntilWatch {
public:
    explicit UntilWatch(const std::vector<UntilEvent>& events) : events_(events) {}

    // A scene switch: `gameplay` tells whether the new scene holds a game controller. The
    // journal is read up to the switch first, so what the old scene recorded as it went
    // counts for its own attempt.
    void SceneLoaded(bool gameplay, const Journal& journal);
    // Reads the journal entries written since the last check.
    void Check(const Journal& journal);
    // The event that happened first, or nullptr.
    const UntilEvent* hit() const { return hit_; }
    // Whether that event happened at a scene load (so the attempt it ended is the one to tell).
    bool hitAtSceneLoad() const { return hitAtSceneLoad_; }
    // The number of the next journal entry to read.
    size_t seen() const { return seen_; }

private:
    void Hit(const UntilEvent& e, bool atSceneLoad);
    // Reads the new journal entries; `atSceneLoad` while a scene switch is being told.
    void Scan(const Journal& journal, bool atSceneLoad);

    const std::vector<UntilEvent>& events_;
    const UntilEvent* hit_ = nullptr;
    bool hitAtSceneLoad_ = false;
    size_t seen_ = 0;
    int loads_ = 0;
    bool afterGameplay_ = false;
    // The reward of this attempt: gems credited since it began, and what the win will pay.
    long long credited_ = 0;
    long long owed_ = -1;  // picked-up gems plus the reward burst, once the reward is known
};

}  // namespace gr
