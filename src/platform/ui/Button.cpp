#include "platform/ui/Button.h"

#include "platform/content/FieldCodec.h"
#include "platform/core/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/RectTransform.h"

namespace gr {

void Button::Describe(TypeBuilder<Button>& t) {
    t.Field("onClick", &Button::onClick)
        .Field("interactable", &Button::interactable)
        .Op("SetInteractable", &Button::SetInteractable);
}

bool Button::Click() {
    if (destroyedFlag() || !enabled() || !interactable || !object().activeInHierarchy()) return false;
    // What one click saves (a purchase: the gems paid and the upgrade) is one commit,
    // also when the click comes before the frame (the pointer, a script).
    SettingsStore& saved = store();
    saved.BeginBatch();
    onClick.Invoke();
    saved.EndBatch();
    return true;
}

bool Button::HitTest(vec2 pixel) const {
    if (destroyedFlag() || !enabled() || !object().activeInHierarchy()) return false;
    const RectTransform* rect = object().GetComponent<RectTransform>();
    return rect && rect->screenRect().Contains(pixel);
}

void Button::SetInteractable(bool on) { interactable = on; }

}  // namespace gr
