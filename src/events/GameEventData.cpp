/*
 * Forwards attaching and detaching to the channel, and does nothing without one. The channel keeps
 * callBack's address, so the record must not move in between.
 */
#include "events/GameEventData.h"

#include "platform/content/FieldCodec.h"

namespace gr {

void GameEventData::Describe(TypeBuilder<GameEventData>& t) {
    t.Field("eventObject", &GameEventData::eventObject).Field("callBack", &GameEventData::callBack);
}

void GameEventData::Attach(SceneObject* obj) {
    if (eventObject) eventObject->Subscribe(callBack, obj);
}

void GameEventData::Detach(SceneObject* obj) {
    if (eventObject) eventObject->UnSubscribe(callBack, obj);
}

}  // namespace gr
