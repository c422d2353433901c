/*
 * Keeps a value in range and mirrors it in the anchors of two optional rectangles. Each method
 * that stores a value passes it through Clamp first and then calls UpdateVisuals; only SetValue
 * tells the listeners.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/content/FieldCodec.h"
#include "platform/ui/RectTransform.h"

namespace gr {

void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Op("SetValue", &Slider::SetValue);
}

float Slider::Clamp(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    // Rounds before limiting, so the range has the last word: in 0..2.5, 2.7 rounds to 3 and ends
    // as 2.5.
    if (wholeNumbers) v = std::round(v);
    return v < lo ? lo : (v > hi ? hi : v);
}

void Slider::SetValue(float v) {
    float next = Clamp(v);
    bool changed = next != value;
    value = next;
    UpdateVisuals();
    // Comes last, so listeners find the value and anchors already updated.
    if (changed) onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clamp(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    float range = maxValue - minValue;
    if (std::abs(range) < 1e-12f) return 0;
    // Also works for reversed ends: from 10 to 0, value 7 gives -3 / -10 = 0.3.
    return (Clamp(value) - minValue) / range;
}

void Slider::OnEnable() {
    value = Clamp(value);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    if (RectTransform* fill = fillRect.get())
        fill->SetAnchors(vec2(0, fill->anchorMin.y), vec2(n, fill->anchorMax.y));
    if (RectTransform* handle = handleRect.get())
        handle->SetAnchors(vec2(n, handle->anchorMin.y), vec2(n, handle->anchorMax.y));
}

}  // namespace gr
