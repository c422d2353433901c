#pragma once
// Draws a canvas's tree into an interface batch, parents before children and
// siblings in order (later ones on top), every active object's Image (its
// sprite, stretched by the sprite's borders, tinted, shown up to its fill
// from the left) and Label. Rectangles come from the RectTransforms as the
// layout placed them; a Button shows pressed while the pointer holds it and
// dimmed while it is not interactable.
#include <glm/glm.hpp>

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace gr {

class Button;
class Canvas;
class Image;
class SceneObject;
class SpriteAtlas;
class TextDrawer;
class UiBatch;

class CanvasPass {
public:
    CanvasPass(const SpriteAtlas& sprites, TextDrawer& text) : sprites_(sprites), text_(text) {}

    // Adds the tree of `canvas`: `m` maps canvas space to the world (a
    // screen canvas: to screen pixels), `rect` is the canvas's own rectangle.
    void Draw(const Canvas& canvas, const glm::mat4& m, const Rect& rect, const Button* pressed, UiBatch& batch);
    // Adds a picture filling `lo`..`hi` of the plane `m` (its borders kept).
    void Picture(const glm::mat4& m, vec2 lo, vec2 hi, const std::string& sprite, const Color& color, float fill,
                 UiBatch& batch) const;

private:
    void Walk(const SceneObject& o, const glm::mat4& m, const Rect& rect, const Button* pressed, UiBatch& batch);
    void DrawObject(const SceneObject& o, const glm::mat4& m, const Rect& rect, const Button* pressed,
                    UiBatch& batch);

    const SpriteAtlas& sprites_;
    TextDrawer& text_;
};

}  // namespace gr
