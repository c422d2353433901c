/*
 * Sizes an object to the row its children form and sets those children side by side. ContentWidth
 * and PlaceChildren skip the same children, so the fitted width matches the row that is placed.
 * FitSelf changes the rectangle that PlaceChildren works from, so fit first and pass the fitted
 * rectangle on. NoteLaidOut copies the settings, and ChangedSinceLayout compares against that copy
 * to notice fields written directly.
 */
#include "platform/ui/HorizontalLayout.h"

#include "platform/content/FieldCodec.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace gr {

void HorizontalLayout::Describe(TypeBuilder<HorizontalLayout>& t) {
    t.Field("spacing", &HorizontalLayout::spacing)
        .Field("paddingLeft", &HorizontalLayout::paddingLeft)
        .Field("paddingRight", &HorizontalLayout::paddingRight)
        .Field("fitWidth", &HorizontalLayout::fitWidth);
}

float HorizontalLayout::ContentWidth(const Rect& ownRect) const {
    float width = paddingLeft + paddingRight;
    int placed = 0;
    for (Transform* ct : transform().children()) {
        SceneObject& c = ct->object();
        if (!c.activeSelf() || c.destroyed()) continue;
        const RectTransform* rt = c.GetComponent<RectTransform>();
        if (!rt) continue;
        // Counts only children that passed the checks, so a skipped one leaves no gap. Paddings of
        // 10 and 10, spacing 5 and three children of 50 give 20 + 150 + 10 = 180.
        if (placed++ > 0) width += spacing;
        width += rt->SizeIn(ownRect).x;
    }
    return width;
}

bool HorizontalLayout::FitSelf(RectTransform& own, const Rect& parentRect) {
    if (!fitWidth) return false;
    float width = ContentWidth(own.LocalRectIn(parentRect));
    // The part of the width that the anchors already supply; sizeDelta holds just the rest. With
    // content 180 and a span of 200, sizeDelta.x becomes -20.
    float span = (own.anchorMax.x - own.anchorMin.x) * parentRect.size().x;
    if (own.sizeDelta.x == width - span) return false;
    own.sizeDelta.x = width - span;
    return true;
}

void HorizontalLayout::PlaceChildren(const Rect& ownRect) {
    float left = ownRect.min.x + paddingLeft;
    for (Transform* ct : transform().children()) {
        SceneObject& c = ct->object();
        if (!c.activeSelf() || c.destroyed()) continue;
        RectTransform* rt = c.GetComponent<RectTransform>();
        if (!rt) continue;
        float width = rt->SizeIn(ownRect).x;
        // Positions refer to the pivot, not the left edge: left 10, width 50 and pivot 0.5 give
        // 35.
        float pivotX = left + width * rt->pivot.x;
        float x = pivotX - rt->AnchorReference(ownRect).x;
        // Set through the setter: the layout wins over a child moved by hand.
        rt->SetAnchoredPosition(vec2(x, rt->anchoredPosition.y));
        left += width + spacing;
    }
}

void HorizontalLayout::OnEnable() { Canvas::LayoutChangedAt(transform()); }

void HorizontalLayout::OnDisable() { Canvas::LayoutChangedAt(transform()); }

void HorizontalLayout::NoteLaidOut() {
    laidSpacing_ = spacing;
    laidPaddingLeft_ = paddingLeft;
    laidPaddingRight_ = paddingRight;
    laidFitWidth_ = fitWidth;
    laidEnabled_ = enabled();
}

bool HorizontalLayout::ChangedSinceLayout() const {
    return !SameBits(laidSpacing_, spacing) || !SameBits(laidPaddingLeft_, paddingLeft) ||
           !SameBits(laidPaddingRight_, paddingRight) || laidFitWidth_ != fitWidth || laidEnabled_ != enabled();
}

}  // namespace gr
