#include "platform/ui/Button.h"

#include "platform/content/FieldCodec.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace gr {

void Button::Describe(TypeBuilder<Button>& t) {
    t.Field("onClick", &Button::onClick)
        .Field("interactable", &Button::interactable)
        .Op("SetInteractable", &Button::SetInteractable);
}

bool Button::Click() {
    if (destroyedFlag() || !enabled() || !interactable || !object().activeInHierarchy()) return false;
    onClick.Invoke();
    return true;
}

bool Button::HitTest(vec2 pixel) const {
    if (destroyedFlag() || !enabled() || !object().activeInHierarchy()) return false;
    const RectTransform* rect = object().GetComponent<RectTransform>();
    return rect && rect->screenRect().Contains(pixel);
}

void Button::SetInteractable(bool on) { interactable = on; }

}  // namespace gr
