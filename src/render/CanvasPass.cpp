/*
 * Turns a tree of interface objects into quads and text in one UiBatch. Draw handles the canvas's
 * own object, then Walk goes down the children depth first, multiplying each child's local matrix
 * onto its parent's and fitting its rectangle into the parent's. DrawObject works out a tint from
 * the object's Button and hands images to Picture and labels to the TextDrawer. Nothing is kept
 * between calls, so what lies on top depends only on the order of visits.
 */
#include "render/CanvasPass.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "render/SpriteAtlas.h"
#include "render/TextDrawer.h"
#include "render/UiBatch.h"

namespace gr {

namespace {

glm::mat4 Local(const Transform& t) {
    return glm::scale(glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()),
                      t.localScale());
}

Color Times(const Color& a, float k, float alpha = 1) { return Color{a.r * k, a.g * k, a.b * k, a.a * alpha}; }

// Whether a component is of class T, by its registered name (a cheaper test than a cast).
template <class T>
bool Is(const Component& c) {
    return std::string_view(c.TypeName()) == T::kTypeName;
}

}  // namespace

void CanvasPass::Draw(const Canvas& canvas, const glm::mat4& m, const Rect& rect, const Button* pressed,
                      UiBatch& batch) {
    DrawObject(canvas.object(), m, rect, pressed, batch);
    Walk(canvas.object(), m, rect, pressed, batch);
}

void CanvasPass::Walk(const SceneObject& o, const glm::mat4& m, const Rect& rect, const Button* pressed,
                      UiBatch& batch) {
    for (const Transform* ct : o.transform().children()) {
        const SceneObject& c = ct->object();
        // Skipping here drops the whole subtree, since the recursion below is not reached.
        if (!c.activeSelf() || c.destroyed()) continue;
        const RectTransform* rt = c.GetComponent<RectTransform>();
        // A child without a RectTransform passes a default Rect on, and its own children are then
        // fitted into that.
        const Rect childRect = rt ? rt->LocalRectIn(rect) : Rect{};
        const glm::mat4 cm = m * Local(*ct);
        DrawObject(c, cm, childRect, pressed, batch);
        Walk(c, cm, childRect, pressed, batch);
    }
}

void CanvasPass::DrawObject(const SceneObject& o, const glm::mat4& m, const Rect& rect, const Button* pressed,
                            UiBatch& batch) {
    // The button's look tints what the object shows.
    float shade = 1, alpha = 1;
    // A pass of its own, before anything is drawn, because the Button may come after the Image in
    // the component list. The tint covers this object only; children start again at 1.
    for (const auto& comp : o.components()) {
        if (!Is<Button>(*comp) || !comp->enabled()) continue;
        const auto* b = static_cast<const Button*>(comp.get());
        if (b == pressed) shade = 0.78f;
        // Tested after the pressed case, so a held button that is not interactable gets 0.7, not
        // 0.78.
        if (!b->interactable) {
            shade = 0.7f;
            alpha = 0.75f;
        }
    }
    for (const auto& comp : o.components()) {
        if (!comp->enabled() || comp->destroyedFlag()) continue;
        if (Is<Image>(*comp)) {
            const auto* image = static_cast<const Image*>(comp.get());
            Picture(m, rect.min, rect.max, image->sprite.name, Times(image->color, shade, alpha), image->fill(),
                    batch);
        } else if (Is<Label>(*comp)) {
            text_.Draw(*static_cast<const Label*>(comp.get()), m, rect, Color{shade, shade, shade, alpha}, batch);
        }
    }
}

void CanvasPass::Picture(const glm::mat4& m, vec2 lo, vec2 hi, const std::string& sprite, const Color& color,
                         float fill, UiBatch& batch) const {
    if (fill <= 0 || hi.x <= lo.x || hi.y <= lo.y) return;
    const SpriteFrame* found = sprite.empty() ? nullptr : sprites_.Find(sprite);
    // An empty or unknown name falls back to the white frame, which leaves a plain area in the
    // given colour.
    const SpriteFrame& f = found ? *found : sprites_.white();
    // The x where the picture stops: from -50 to 50 with a fill of 0.25 it is -25. The quads keep
    // their full size and carry this limit along, so the sprite is cut, not squeezed.
    const float clip = lo.x + (hi.x - lo.x) * std::min(fill, 1.0f);
    if (f.border <= 0) {
        batch.AddRect(m, lo, hi, f.uv0, f.uv1, color, UiBatch::Kind::Picture, clip);
        return;
    }
    // Nine pieces: the corners keep their size (shrunk when the rectangle is smaller), the edges
    // and the middle stretch.
    const vec2 size = hi - lo;
    // With a border of 20 on a rectangle 30 wide and 100 tall, b is 15 and the middle column has
    // no width; without the limit the corners would overlap.
    const float b = std::min({f.border, size.x * 0.5f, size.y * 0.5f});
    // Taken from the full border, not from b, so a shrunk corner still shows its whole part of the
    // sprite.
    const vec2 uvBorder = (f.uv1 - f.uv0) * (f.border / f.pixels);
    const float xs[4] = {lo.x, lo.x + b, hi.x - b, hi.x};
    const float ys[4] = {lo.y, lo.y + b, hi.y - b, hi.y};
    // Texture rows run top to bottom: the rectangle's top edge is uv0.y.
    const float us[4] = {f.uv0.x, f.uv0.x + uvBorder.x, f.uv1.x - uvBorder.x, f.uv1.x};
    const float vs[4] = {f.uv1.y, f.uv1.y - uvBorder.y, f.uv0.y + uvBorder.y, f.uv0.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            batch.AddRect(m, vec2(xs[i], ys[j]), vec2(xs[i + 1], ys[j + 1]), vec2(us[i], vs[j + 1]),
                          vec2(us[i + 1], vs[j]), color, UiBatch::Kind::Picture, clip);
}

}  // namespace gr
