/*
 * Copies a material field by field and describes the same fields to content, so a new field
 * belongs in both functions.
 */
#include "platform/content/Material.h"

#include "platform/content/FieldCodec.h"

namespace gr {

std::shared_ptr<Material> Material::Instance() const {
    auto copy = std::make_shared<Material>();
    copy->name = name;
    copy->color = color;
    return copy;
}

void Material::Describe(TypeBuilder<Material>& t) { t.Field("name", &Material::name).Field("color", &Material::color); }

}  // namespace gr
