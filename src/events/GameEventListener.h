#pragma once
// Subscribes its wirings to their channels while it is enabled, in list
// order, and unsubscribes them (in the same order) when it is disabled or
// destroyed. An inactive listener receives nothing.
#include <vector>

#include "events/GameEventData.h"
#include "platform/core/Component.h"

namespace gr {

template <class T>
class TypeBuilder;

class GameEventListener : public Component {
    GR_COMPONENT(GameEventListener, 0)
public:
    std::vector<GameEventData> callBacks;  // the wirings, in attach and detach order

    static void Describe(TypeBuilder<GameEventListener>& t);

    // Attaches every entry with this object as the subscriber.
    void OnEnable() override;
    // Detaches every entry with this object as the subscriber.
    void OnDisable() override;
};

}  // namespace gr
