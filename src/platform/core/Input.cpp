/*
 * Events fed before a frame set state that lasts through it; EndFrame clears the edges and keys,
 * while position and held state carry over.
 */
#include "platform/core/Input.h"

#include <algorithm>

namespace gr {

bool Input::GetKeyDown(const std::string& key) const {
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

void Input::Press(vec2 pos) {
    pos_ = pos;
    down_ = true;
    held_ = true;
}

void Input::Move(vec2 pos) { pos_ = pos; }

// Leaves down_ alone, so a press and release fed before one frame both show.
void Input::Release(vec2 pos) {
    pos_ = pos;
    held_ = false;
    up_ = true;
}

void Input::KeyDown(const std::string& key) { keys_.push_back(key); }

void Input::EndFrame() {
    down_ = false;
    up_ = false;
    keys_.clear();
}

}  // namespace gr
