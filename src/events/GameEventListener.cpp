/*
 * Passes each wiring to its channel on enable and takes it back on disable, with its own scene
 * object as the subscriber both times. The list must not be resized while enabled, since channels
 * point into its entries.
 */
#include "events/GameEventListener.h"

#include <string>

#include "platform/content/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace gr {

void GameEventListener::Describe(TypeBuilder<GameEventListener>& t) {
    t.Field("callBacks", &GameEventListener::callBacks);
}

void GameEventListener::OnEnable() {
    for (size_t i = 0; i < callBacks.size(); ++i) {
        if (!callBacks[i].eventObject)
            log().Warning("GameEventListener on \"" + object().path() + "\": entry " + std::to_string(i) +
                          " has no channel (eventObject) and receives nothing");
        // Called even without a channel, where Attach does nothing.
        callBacks[i].Attach(&object());
    }
}

void GameEventListener::OnDisable() {
    for (auto& entry : callBacks) entry.Detach(&object());
}

}  // namespace gr
