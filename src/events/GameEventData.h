#pragma once
// One wiring of a listener component: the channel and the callbacks to run
// when it is raised. Both must be set.
#include <memory>

#include "events/CallbackEvent.h"
#include "events/GameEvent.h"

namespace gr {

template <class T>
class TypeBuilder;
class SceneObject;

struct GameEventData {
    std::shared_ptr<GameEvent> eventObject;  // the channel
    CallbackEvent callBack;                  // run when the channel is raised

    static void Describe(TypeBuilder<GameEventData>& t);

    // Subscribes callBack to the channel on behalf of `obj`.
    void Attach(SceneObject* obj);
    // Unsubscribes callBack from the channel on behalf of `obj`.
    void Detach(SceneObject* obj);
};

}  // namespace gr
