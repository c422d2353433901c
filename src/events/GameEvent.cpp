/*
 * Keeps a list of callback addresses and runs them on each raise. The InvokeEvent overloads turn
 * their input into one std::any and a text suffix, then all go through Raise, which calls the
 * listeners, counts and writes the detail line. Subscribing can also supply the clock for those
 * lines.
 */
#include "events/GameEvent.h"

#include <algorithm>

#include "platform/content/FieldCodec.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace gr {

void GameEvent::Describe(TypeBuilder<GameEvent>& t) {
    t.Field("isGameEventEnabled", &GameEvent::isGameEventEnabled)
        .Field("gameEventCalledDetails", &GameEvent::gameEventCalledDetails)
        .Field("calledCount", &GameEvent::calledCount);
}

// The detail lines and the subscribers keep their entries.
void GameEvent::OnAssetEnable() {
    calledCount = 0;
    isGameEventEnabled = true;
    listeners = std::vector<CallbackEvent*>();
}

void GameEvent::Subscribe(CallbackEvent& listener, SceneObject* subscriber) {
    // Only the first subscriber with an engine sets the clock; later ones leave it alone.
    if (!clock_ && subscriber && subscriber->engine()) clock_ = &subscriber->engine()->clock();
    // The address is stored, not a copy, so the callback must stay in place until it is
    // unsubscribed.
    listeners.push_back(&listener);
    subscribers.push_back(Ref<SceneObject>(subscriber));
}

void GameEvent::UnSubscribe(CallbackEvent& listener, SceneObject* subscriber) {
    // The two lists are searched separately, and ClearAll empties only one of them, so do not pair
    // them by position.
    auto l = std::find(listeners.begin(), listeners.end(), &listener);
    if (l != listeners.end()) listeners.erase(l);
    // Identity, not liveness: an object on its way out still finds its entry.
    auto s = std::find_if(subscribers.begin(), subscribers.end(),
                          [subscriber](const Ref<SceneObject>& r) { return r.raw() == subscriber; });
    if (s != subscribers.end()) subscribers.erase(s);
}

void GameEvent::InvokeEvent() { Raise(std::any(), std::string()); }

void GameEvent::InvokeEvent(const std::any& data) { Raise(data, std::string()); }

void GameEvent::InvokeEvent(const std::string& data) { Raise(std::any(data), std::string()); }

void GameEvent::InvokeEvent(SceneObject* data) {
    // A null or destroyed object is raised as an empty argument, without a suffix.
    if (data && !data->destroyed())
        Raise(std::any(data), "  Called From " + data->name());  // contract text
    else
        Raise(std::any(), std::string());
}

void GameEvent::ClearAll() {
    isGameEventEnabled = true;
    calledCount = 0;
    gameEventCalledDetails.clear();
    listeners.clear();
}

void GameEvent::Raise(const std::any& argument, const std::string& suffix) {
    // A raise while switched off is neither counted nor recorded.
    if (!isGameEventEnabled) return;
    // Callbacks may subscribe and unsubscribe: that counts from the next raise.
    std::vector<CallbackEvent*> snapshot = listeners;
    for (CallbackEvent* listener : snapshot) listener->Invoke(argument);
    // Counting follows the callbacks, so if a callback raises this channel once more, the inner
    // raise becomes number 1 and the outer one number 2.
    ++calledCount;
    double seconds = clock_ ? clock_->realtimeSinceStartup() : 0.0;
    const std::string when = "Time : " + FormatFloat(static_cast<float>(seconds)) + "s";  // contract text
    gameEventCalledDetails.push_back(when + suffix);
}

}  // namespace gr
