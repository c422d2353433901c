#pragma once
// Pointer and keyboard input of the current frame. The program (or a test)
// feeds it before each frame; game code only reads it.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace gr {

class Input {
public:
    // Reading, for game code.
    bool GetMouseButtonDown() const { return down_; }  // primary button went down this frame
    bool GetMouseButton() const { return held_; }      // primary button is held
    bool GetMouseButtonUp() const { return up_; }      // primary button went up this frame
    vec3 mousePosition() const { return vec3(pos_, 0); }  // pixels, origin bottom-left
    bool GetKeyDown(const std::string& key) const;     // key went down this frame ("S", "Escape", ...)

    // Feeding, for the program: events of the frame about to run.
    void Press(vec2 pos);
    void Move(vec2 pos);
    void Release(vec2 pos);
    void KeyDown(const std::string& key);
    // Clears the went-down/went-up flags; called by the engine after a frame.
    void EndFrame();

private:
    bool down_ = false, held_ = false, up_ = false;
    vec2 pos_{0, 0};
    std::vector<std::string> keys_;
};

}  // namespace gr
