/*
 * Turns a number into a position in the wired event list and fires that event, after a range
 * check.
 */
#include "events/AnimationEventListner.h"

#include <string>

#include "platform/content/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace gr {

void AnimationEventListner::Describe(TypeBuilder<AnimationEventListner>& t) {
    t.Field("events", &AnimationEventListner::events).Op("ReceiveEvent", &AnimationEventListner::ReceiveEvent);
}

void AnimationEventListner::ReceiveEvent(int num) {
    // With three events, 0 to 2 pass, while -1 and 3 are logged. An empty list refuses every
    // number.
    if (num < 0 || static_cast<size_t>(num) >= events.size()) {
        log().Warning("AnimationEventListner \"" + object().path() + "\": event " + std::to_string(num) +
                      " is out of range (" + std::to_string(events.size()) + " events)");
        return;
    }
    events[static_cast<size_t>(num)].Invoke();
}

}  // namespace gr
