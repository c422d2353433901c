#pragma once
// Plays by itself in headless runs, through the buttons a person would press:
// on the start screen it clicks the active button wired to the game
// controller's GameStart, and after a win or a loss it clicks the button wired
// to ReloadScene or RetryLevel once that is visible. It finds them by the ops
// their click events are wired to, scanning the active scene every few
// frames (not every frame); each is clicked once per attempt.
#include <vector>

namespace gr {

class Button;
class Engine;
class SceneObject;

class Bot {
public:
    // Scans once every `scanEvery` frames (at least 1).
    explicit Bot(int scanEvery = 6);

    // A new scene has been loaded: a new attempt, nothing clicked yet.
    void SceneLoaded(Engine& engine);
    // Called before each frame; clicks when a scan finds what it waits for.
    void Step(Engine& engine);

    int clicks() const { return clicks_; }

    // The first active button in the active scene whose click is wired to
    // `op` of a component of class `targetClass`; nullptr when none.
    static Button* FindWired(Engine& engine, const char* targetClass, const char* op);

private:
    int scanEvery_;
    int countdown_ = 0;
    bool startClicked_ = false;
    bool leaveClicked_ = false;
    int endsAtLoad_ = 0;  // wins plus losses when this attempt began
    int clicks_ = 0;
};

}  // namespace gr
