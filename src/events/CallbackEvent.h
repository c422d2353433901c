#pragma once
// The one-argument bindable event of the event channels: its callbacks take
// any object, and an empty std::any stands for a null argument. It adds
// nothing of its own to Event<std::any> and is wired in content like it.
#include <any>

#include "platform/core/Event.h"

namespace gr {

class CallbackEvent : public Event<std::any> {};

}  // namespace gr
