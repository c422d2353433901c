/*
 * Sets a floating text's label and removes its object, both registered as operations; without a
 * label the text is dropped, while removal still works.
 */
#include "hud/FlyingText.h"

#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/ui/Label.h"

namespace gr {

void FlyingText::Describe(TypeBuilder<FlyingText>& t) {
    t.Field("textLabel", &FlyingText::textLabel)
        .Op("UpdateLabel", &FlyingText::UpdateLabel)
        .Op("DestroyObject", &FlyingText::DestroyObject);
}

void FlyingText::UpdateLabel(const std::string& txt) {
    if (textLabel) textLabel->SetText(txt);
}

void FlyingText::DestroyObject() { engine().Destroy(&object()); }

}  // namespace gr
