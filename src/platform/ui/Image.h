#pragma once
// A picture on a user-interface rectangle: a sprite tinted by a colour, shown
// up to its fill amount (0 shows nothing, 1 the whole picture, filled from
// the left).
#include "platform/content/Sprite.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace gr {

template <class T>
class TypeBuilder;

class Image final : public Component {
    GR_COMPONENT(Image, 0)
public:
    Sprite sprite;          // the picture; none draws a plain rectangle
    Color color;            // tint, white by default
    float fillAmount = 1;   // shown fraction, 0..1

    static void Describe(TypeBuilder<Image>& t);

    // Shows another picture.
    void SetSprite(Sprite s);
    // Sets the tint.
    void SetColor(Color c);
    // Sets the shown fraction, clamped to 0..1 (not a number counts as 0).
    void SetFillAmount(float f);
    // The shown fraction as drawn (the field clamped to 0..1).
    float fill() const;
};

}  // namespace gr
