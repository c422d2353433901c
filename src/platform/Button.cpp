/*
 * Fires a button's click event and tells whether a pixel lies on it, both refusing when it is
 * destroyed, disabled or on an inactive object.
 */
#include "platform/Button.h"

#include "platform/FieldCodec.h"
#include "platform/RectTransform.h"
#include "platform/SceneObject.h"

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

// interactable is not asked here: a button switched off that way is still hit, though Click
// returns false.
bool Button::HitTest(vec2 pixel) const {
    if (destroyedFlag() || !enabled() || !object().activeInHierarchy()) return false;
    const RectTransform* rect = object().GetComponent<RectTransform>();
    return rect && rect->screenRect().Contains(pixel);
}

void Button::SetInteractable(bool on) { interactable = on; }

}  // namespace gr
