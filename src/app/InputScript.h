#pragma once
// A scripted player for headless runs: a JSON list of actions, each timed in
// real seconds since launch ("t", default: the time of the action before it):
//   {"t": 1.0, "click": "StartButton"}  clicks the first active Button on an object of that name
//   {"t": 1.2, "press": [x, y]}         pointer down at a pixel (origin bottom-left)
//   {"t": 1.3, "move": [x, y]}          pointer moves (a drag while held)
//   {"t": 1.4, "release": [x, y]}       pointer up
//   {"t": 2.0, "tap": [x, y]}           press, then release on the next frame
//   {"t": 3.0, "key": "S"}              a key goes down
// An action applies before the first frame whose real time is >= t; actions
// of one time apply in file order.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace gr {

class Button;
class Engine;

struct InputAction {
    enum class Kind { Click, Press, Move, Release, Tap, Key };
    double t = 0;       // real seconds since launch
    Kind kind = Kind::Click;
    vec2 pos{0, 0};     // pixels, for press, move, release and tap
    std::string name;   // object name for click, key name for key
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

    // The first active and enabled Button on an object of this name: the
    // active scene in hierarchy order, then the survivors' scene.
    static Button* FindButton(Engine& engine, const std::string& objectName);

private:
    void Run(Engine& engine, const InputAction& action);

    std::vector<InputAction> actions_;
    size_t next_ = 0;
    bool releasePending_ = false;
    vec2 releaseAt_{0, 0};
};

}  // namespace gr
