#pragma once
// A clickable user-interface rectangle. Pointer presses reach it through
// UiInput; headless runs and tests call Click directly.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace gr {

template <class T>
class TypeBuilder;

class Button : public Component {
    GR_COMPONENT(Button, 0)
public:
    Event<> onClick;          // fired by a click
    bool interactable = true; // a non-interactable button takes the pointer but does not click

    static void Describe(TypeBuilder<Button>& t);

    // Fires onClick when the object is active in the hierarchy, the component
    // enabled and the button interactable; returns whether it fired. What the
    // click saves is committed in one transaction (a store batch).
    bool Click();
    // Whether the pixel (origin bottom-left) lies in the button's screen
    // rectangle while the button is active and enabled.
    bool HitTest(vec2 pixel) const;
    // Sets interactable.
    void SetInteractable(bool on);
};

}  // namespace gr
