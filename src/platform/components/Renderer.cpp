/*
 * Describes the renderer's fields and works out the drawn colour channel by channel, alpha
 * included: 0.5 in the material and 0.5 in the tint give 0.25.
 */
#include "platform/components/Renderer.h"

#include "platform/content/FieldCodec.h"

namespace gr {

void Renderer::Describe(TypeBuilder<Renderer>& t) {
    t.Field("material", &Renderer::material).Field("color", &Renderer::color).Field("mesh", &Renderer::mesh);
}

void Renderer::SetColor(Color c) { color = c; }

Color Renderer::drawColor() const {
    if (!material) return color;
    const Color& m = material->color;
    return Color{m.r * color.r, m.g * color.g, m.b * color.b, m.a * color.a};
}

}  // namespace gr
