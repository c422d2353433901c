#pragma once
// Shows and hides its own object from wired events (a start panel that hides
// on the start tap, a banner a channel switches on).
#include "platform/core/Component.h"

namespace gr {

template <class T>
class TypeBuilder;

class ObjectSwitch : public Component {
    GR_COMPONENT(ObjectSwitch, 0)
public:
    static void Describe(TypeBuilder<ObjectSwitch>& t);

    // Activates the object.
    void Show();
    // Deactivates the object.
    void Hide();
    // Sets the object's own active flag.
    void SetActive(bool active);
    // Flips the object's own active flag.
    void Toggle();
};

}  // namespace gr
