#pragma once
// A value bar: a value kept within minValue..maxValue, told to listeners when
// it changes. The optional fill rectangle is stretched to the value (its
// right anchor at the normalised value) and the handle placed at it.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class RectTransform;

class Slider : public Component {
    GR_COMPONENT(Slider, 0)
public:
    float minValue = 0;                // lower end
    float maxValue = 1;                // upper end
    float value = 0;                   // current value
    bool wholeNumbers = false;         // round values to whole numbers
    Event<float> onValueChanged;       // fired with the new value when it changes
    Ref<RectTransform> fillRect;       // optional: stretched from the left to the value
    Ref<RectTransform> handleRect;     // optional: placed at the value

    static void Describe(TypeBuilder<Slider>& t);

    // Sets the value clamped to the range; fires onValueChanged when it changed.
    void SetValue(float v);
    // Sets the value clamped, without telling the listeners.
    void SetValueWithoutNotify(float v);
    // The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;

    void OnEnable() override;

private:
    float Clamp(float v) const;
    void UpdateVisuals();
};

}  // namespace gr
