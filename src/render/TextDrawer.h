#pragma once
// Lays a label's rich text out and adds it to an interface batch: runs of
// text in the label's colour with a soft shadow, "<sprite=N>" tags as
// pictures from the label's sheet at the height of the text, lines split at
// "\n", the block centred in the label's rectangle and shrunk to fit its
// width (and height) when it would overflow. A label without a rectangle is
// centred on its origin. Lays out anew every frame, allocating nothing.
#include <glm/glm.hpp>

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace gr {

class GlyphAtlas;
class Label;
class SpriteAtlas;
class UiBatch;

class TextDrawer {
public:
    TextDrawer(GlyphAtlas& glyphs, const SpriteAtlas& sprites) : glyphs_(glyphs), sprites_(sprites) {}

    // Adds `label` on the plane `m` maps to the world, inside `rect` (of that
    // plane; an empty one centres on the origin), its colours times `tint`.
    void Draw(const Label& label, const glm::mat4& m, const Rect& rect, const Color& tint, UiBatch& batch);

private:
    GlyphAtlas& glyphs_;
    const SpriteAtlas& sprites_;
};

}  // namespace gr
