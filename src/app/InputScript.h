#pragma once
// A scripted player for headless runs: a JSON list of actions, each timed in
// real seconds since launch ("t", default: the time of the action before it):
//   {"t": 1.0, "click": "StartButton"}  clicks the first active Button on an object of that name
//   {"t": 1.2, "press": [x, y]}         pointer down at a pixel (origin bottom-left)
//   {"t": 1.3, "move": [x, y]}          pointer moves (a drag while held)
//   {"t": 1.4, "release": [x, y]}       pointer up
//   {"t": 2.0, "tap": [x, y]}           press, then release on the next frame
//   {"t": 3.0, "key": "S"}              a key goes down
//   {"t": 4.0, "ad": "closed"}          the advertisement shown closes ("earned" or
//                                       "declined" for a rewarded one)
//   {"t": 0, "screen": [540, 960]}      the screen's size in pixels from this frame on
//   {"t": 9.0, "quit": true}            the player ends the play before this frame
// An action applies before the first frame whose real time is >= t; actions
// of one time apply in file order. A screen size at t 0 is the size the play
// starts with (before the first scene loads). A script with "ad" actions
// closes every advertisement itself: they no longer close by time.
//
// A play in the window is recorded in this form (app/InputRecord.h), so that
// it replays headless to the same game.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"

namespace gr {

class Button;
class Engine;
class LocalServices;

struct InputAction {
    enum class Kind { Click, Press, Move, Release, Tap, Key, Ad, Screen, Quit };
    double t = 0;       // real seconds since launch
    Kind kind = Kind::Click;
    vec2 pos{0, 0};     // pixels, for press, move, release and tap; the size for screen
    std::string name;   // object name for click, key name for key, outcome for ad
};

class InputScript {
public:
    // Reads a script file; returns the error text ("file: action 3: ..."), empty on success.
    std::string Load(const std::string& path);
    // Reads a script from text; `source` names it in error texts.
    std::string Parse(const std::string& text, const std::string& source);

    // Feeds the engine every action due by a frame that will run at real time
    // `frameTime` (and the release of a tap pressed one frame before).
    void Apply(Engine& engine, double frameTime);
    // True once every action has been applied.
    bool finished() const { return next_ >= actions_.size() && !releasePending_; }
    const std::vector<InputAction>& actions() const { return actions_; }
    // Whether a quit action has been applied: the play ends before the frame.
    bool quitDue() const { return quitDue_; }
    // Whether the script closes the advertisements (it holds an "ad" action).
    bool closesAds() const;
    // The screen size the script starts with (a screen action at t 0); false when none.
    bool StartingScreen(vec2& size) const;
    // The services that "ad" actions close advertisements of (none: they are warnings).
    void SetServices(LocalServices* services) { services_ = services; }
    // Runs every action as it is applied (a recording of the play).
    void SetOnApplied(std::function<void(const InputAction&)> onApplied) { onApplied_ = std::move(onApplied); }

    // Does one action now (a tap presses; its release is the caller's).
    static void Perform(Engine& engine, LocalServices* services, const InputAction& action);
    // One action as the script writes it ({"t": 1.5, "press": [10, 20]}).
    static nlohmann::ordered_json ToJson(const InputAction& action);
    // Writes actions as a script file, one action per line; returns the error text, empty on success.
    static std::string Save(const std::string& path, const std::vector<InputAction>& actions);

    // The first active and enabled Button on an object of this name: the
    // active scene in hierarchy order, then the survivors' scene.
    static Button* FindButton(Engine& engine, const std::string& objectName);

private:
    void Run(Engine& engine, const InputAction& action);

    std::vector<InputAction> actions_;
    size_t next_ = 0;
    bool releasePending_ = false;
    vec2 releaseAt_{0, 0};
    bool quitDue_ = false;
    LocalServices* services_ = nullptr;
    std::function<void(const InputAction&)> onApplied_;
};

}  // namespace gr
