#pragma once
// A named event channel kept in a data asset: gameplay raises it, listener
// components wired in content receive it, and neither knows the other. Every
// raise is counted and leaves a time-stamped line for inspection.
//
// The time stamp is the engine's real time (realtimeSinceStartup). An asset
// does not belong to an engine, so the channel takes the clock of the first
// engine that reaches it: a subscriber's engine, or the engine of a component
// that holds the channel and calls UseClock when it is created. A channel
// raised before any engine reached it stamps 0.
#include <any>
#include <string>
#include <vector>

#include "events/CallbackEvent.h"
#include "platform/core/Asset.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class Clock;
class SceneObject;

class GameEvent : public Asset {
public:
    std::vector<CallbackEvent*> listeners;          // subscribed callbacks, in subscription order (run time)
    bool isGameEventEnabled = true;                 // while false, raising does nothing at all
    std::vector<std::string> gameEventCalledDetails;  // one line per raise, oldest first
    int calledCount = 0;                            // raises since the channel was last enabled or cleared
    std::vector<Ref<SceneObject>> subscribers;      // one entry per subscription, duplicates kept (run time)

    static void Describe(TypeBuilder<GameEvent>& t);

    // Channel enabled (loaded): count 0, switched on, a new empty listener list.
    void OnAssetEnable() override;

    // Appends the listener and the subscriber; no test for duplicates or null.
    void Subscribe(CallbackEvent& listener, SceneObject* subscriber);
    // Removes the first occurrence of the listener, then of the subscriber, each when present.
    void UnSubscribe(CallbackEvent& listener, SceneObject* subscriber);

    // Raises with a null argument.
    void InvokeEvent();
    // Raises with `data` as the argument.
    void InvokeEvent(const std::any& data);
    // Raises with the text as the argument.
    void InvokeEvent(const std::string& data);
    void InvokeEvent(const char* data) { InvokeEvent(std::string(data)); }
    // Raises with the object as the argument and names it in the detail line when it is live.
    void InvokeEvent(SceneObject* data);

    // Switches the channel on, zeroes the count, empties the details and the listeners (not the subscribers).
    void ClearAll();

    // Stamps detail lines with this clock's real time from now on.
    void UseClock(const Clock& clock) { clock_ = &clock; }

private:
    // Runs a snapshot of the listeners, then counts and records the raise.
    void Raise(const std::any& argument, const std::string& suffix);

    const Clock* clock_ = nullptr;
};

}  // namespace gr
