#pragma once
// Fits a screen-space canvas authored for one screen to any screen: on the
// root canvas's object it sets the canvas's scale factor, so that the canvas
// is the screen divided by that factor in canvas units and everything on it
// grows or shrinks with the screen. Under the scaled canvas world positions
// are still screen pixels (the canvas object carries the scale).
//
//   MatchWidthOrHeight  the factor follows the screen's width (0), its height
//                       (1), or a blend of the two in between (taken on a
//                       log scale, so that halving one and doubling the other
//                       cancel out)
//   Expand              the largest factor that keeps the whole reference
//                       area on screen (the canvas may be wider or taller)
//   Shrink              the smallest factor that fills the screen with the
//                       reference area (parts of it may fall off)
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace gr {

template <class T>
class TypeBuilder;

class CanvasScaler final : public Component {
    GR_COMPONENT(CanvasScaler, 0)
public:
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    vec2 referenceResolution{800, 600};                           // the screen the canvas is authored for, pixels
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;  // how the factor is chosen
    float matchWidthOrHeight = 0;                                  // 0 width .. 1 height (MatchWidthOrHeight)

    static void Describe(TypeBuilder<CanvasScaler>& t);

    // The scale factor for a screen of `screen` pixels (1 for an empty or odd
    // reference resolution or screen).
    float ScaleFactor(vec2 screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace gr
