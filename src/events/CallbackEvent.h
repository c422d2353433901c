#pragma once
// The one-argument bindable event of the event channels: its callbacks take
// any object, and an empty std::any stands for a null argument. It adds
// nothing of its own to Event<std::any>.
#include <any>

#include "platform/content/FieldCodec.h"
#include "platform/core/Event.h"

namespace gr {

class CallbackEvent : public Event<std::any> {};

// Wired in content like any other one-argument event.
template <>
struct Codec<CallbackEvent> : Codec<Event<std::any>> {};

}  // namespace gr
