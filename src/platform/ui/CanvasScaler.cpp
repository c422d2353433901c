/*
 * Turns the screen size into one scale factor for a canvas and, when switched on or off, has the
 * outermost canvas at or above it lay out again. Edits to the fields announce nothing here; the
 * canvas compares them with its last layout.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/content/FieldCodec.h"
#include "platform/ui/Canvas.h"

namespace gr {

GR_ENUM(CanvasScaler::ScreenMatchMode, {{CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                                        {CanvasScaler::ScreenMatchMode::Expand, "Expand"},
                                        {CanvasScaler::ScreenMatchMode::Shrink, "Shrink"}})

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
    t.Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

// Switched on or off, it changes the canvas's scale: the canvas lays out again.
void CanvasScaler::OnEnable() { Canvas::LayoutChangedAt(transform()); }

void CanvasScaler::OnDisable() { Canvas::LayoutChangedAt(transform()); }

float CanvasScaler::ScaleFactor(vec2 screen) const {
    const vec2 ref = referenceResolution;
    // Both ratios must be positive for the logarithms below, and a zero reference would divide by
    // zero.
    const bool usable = std::isfinite(ref.x) && std::isfinite(ref.y) && ref.x > 0 && ref.y > 0 && screen.x > 0 &&
                        screen.y > 0;
    if (!usable) return 1;
    // A 1600x900 screen over 800x600 gives w = 2 and h = 1.5: Expand takes 1.5, Shrink 2, and an
    // even match about 1.73.
    const float w = screen.x / ref.x, h = screen.y / ref.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(w, h);
        case ScreenMatchMode::Shrink: return std::max(w, h);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // std::clamp would let a NaN through, so a non-finite match counts as 0, the width.
    const float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
    return std::exp2((1 - match) * std::log2(w) + match * std::log2(h));
}

}  // namespace gr
