#pragma once
// Routes the pointer to buttons. The program keeps one and calls Process once
// per frame after feeding the input and before running the frame. A click is
// a release inside the same button the press went down on; the button hit is
// the topmost active one containing the pixel: the highest canvas sorting
// order, then the last in hierarchy order (survivors' scene after the active
// scene). Only buttons take the pointer.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gr {

class Button;
class Engine;
class Scene;

class UiInput {
public:
    // Reads this frame's press and release from the engine's input.
    void Process(Engine& engine);
    // The pointer went down at a pixel: remembers the button under it.
    void Press(Engine& engine, vec2 pixel);
    // The pointer went up at a pixel: clicks the pressed button when the
    // pixel is inside it. Returns whether a click fired.
    bool Release(Engine& engine, vec2 pixel);
    // The button the last press went down on, while it still exists.
    Button* pressed() const { return pressed_.get(); }

    // The topmost active button containing the pixel, nullptr when none.
    static Button* ButtonAt(Engine& engine, vec2 pixel);
    static Button* ButtonAt(const Scene& scene, vec2 pixel);

private:
    Ref<Button> pressed_;
};

}  // namespace gr
