/*
 * Holds a picture's sprite, tint and shown fraction; the fraction is clamped when read as well as
 * when set, because the public field can be written directly with a value outside 0..1.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/content/FieldCodec.h"

namespace gr {

namespace {
float Clamp01(float f) {
    if (!(f > 0)) return 0;  // negative or not a number
    return f > 1 ? 1 : f;
}
}  // namespace

void Image::Describe(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("fillAmount", &Image::fillAmount)
        .Op("SetFillAmount", &Image::SetFillAmount);
}

void Image::SetSprite(Sprite s) { sprite = std::move(s); }

void Image::SetColor(Color c) { color = c; }

void Image::SetFillAmount(float f) { fillAmount = Clamp01(f); }

float Image::fill() const { return Clamp01(fillAmount); }

}  // namespace gr
