#pragma once
// A gem on the track. The runner's form collects it by passing through its
// trigger: the game controller counts it and flies its image to the counter,
// the pick-up channel is raised, the effect appears where it was and the gem
// is gone. Enemies' forms, loose ragdoll bones and anything else pass
// through without collecting it.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Template.h"

namespace gr {

template <class T>
class TypeBuilder;
class GameEvent;

class Gem : public Component {
    GR_COMPONENT(Gem, 0)
public:
    TemplateRef pickUpEffect;                // optional: spawned where the gem was collected
    std::shared_ptr<GameEvent> pickDiamond;  // optional: raised on each collection

    static void Describe(TypeBuilder<Gem>& t);

    // Gives the channel this engine's clock.
    void OnCreate() override;
    // The runner's form passing through collects the gem.
    void OnTrigger(const Contact& contact) override;
    // Collects the gem: counted, channel raised, effect spawned, gem removed (once only).
    void PickUp();

private:
    bool pickedUp_ = false;  // collected already: later contacts of the same step change nothing
};

}  // namespace gr
