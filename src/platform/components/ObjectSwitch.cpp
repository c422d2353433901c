/*
 * Turns wired events into changes of the owning object's active flag. Toggle reads the object's
 * own flag, not whether its parents are active, so under an inactive parent it still flips.
 */
#include "platform/components/ObjectSwitch.h"

#include "platform/content/Registry.h"
#include "platform/core/SceneObject.h"

namespace gr {

void ObjectSwitch::Describe(TypeBuilder<ObjectSwitch>& t) {
    t.Op("Show", &ObjectSwitch::Show)
        .Op("Hide", &ObjectSwitch::Hide)
        .Op("SetActive", &ObjectSwitch::SetActive)
        .Op("Toggle", &ObjectSwitch::Toggle);
}

void ObjectSwitch::Show() { object().SetActive(true); }
void ObjectSwitch::Hide() { object().SetActive(false); }
void ObjectSwitch::SetActive(bool active) { object().SetActive(active); }
void ObjectSwitch::Toggle() { object().SetActive(!object().activeSelf()); }

}  // namespace gr
