#pragma once
// Lays out the active children of its object left to right by their widths,
// `spacing` apart, starting `paddingLeft` from the left edge of its own
// rectangle; with fitWidth its own width becomes the content width (paddings
// included). Runs within the canvas layout (step 7 of a frame in which
// something the canvas lays out changed); children's vertical placement stays
// their own.
#include "platform/core/Component.h"

namespace gr {

template <class T>
class TypeBuilder;
class RectTransform;
struct Rect;

class HorizontalLayout final : public Component {
    GR_COMPONENT(HorizontalLayout, 0)
public:
    float spacing = 0;        // pixels between neighbours
    float paddingLeft = 0;    // pixels before the first child
    float paddingRight = 0;   // pixels after the last child
    bool fitWidth = true;     // own width follows the content

    static void Describe(TypeBuilder<HorizontalLayout>& t);

    // Content width: paddings, children's widths and the spacing between
    // them, for an own rectangle `ownRect`.
    float ContentWidth(const Rect& ownRect) const;
    // Fits the own width (with fitWidth) inside the parent's rectangle; whether it changed.
    bool FitSelf(RectTransform& own, const Rect& parentRect);
    // Places the active children inside the own rectangle `ownRect`.
    void PlaceChildren(const Rect& ownRect);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Canvas;
    // Keeps the settings as the canvas's layout pass leaves them.
    void NoteLaidOut();
    // Whether a setting or the enabled state differs from what the last layout pass saw.
    bool ChangedSinceLayout() const;

    float laidSpacing_ = 0, laidPaddingLeft_ = 0, laidPaddingRight_ = 0;
    bool laidFitWidth_ = true, laidEnabled_ = true;
};

}  // namespace gr
