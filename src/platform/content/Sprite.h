#pragma once
// A sprite: a picture named by content ("icons/bruiser"), drawn by the
// renderer from content/sprites/<name>.png. An empty name is no sprite.
#include <string>

namespace gr {

struct Sprite {
    std::string name;  // content name of the picture; empty when none

    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

}  // namespace gr
