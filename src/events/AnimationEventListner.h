#pragma once
// Relays an animation clip's timed events to wired callbacks: a clip event
// calls ReceiveEvent with a number, and the event at that position of the
// list fires. The clips need no code of their own.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace gr {

template <class T>
class TypeBuilder;

class AnimationEventListner : public Component {
    GR_COMPONENT(AnimationEventListner, 0)
public:
    std::vector<Event<>> events;  // the wired events; an event's position in the list is its number

    static void Describe(TypeBuilder<AnimationEventListner>& t);

    // Fires the event numbered `num`; a number outside the list fires nothing and is logged.
    void ReceiveEvent(int num);
};

}  // namespace gr
