#pragma once
// The A/B sample switchboard: fires one of three bindable events by the
// player's samples and, in gameplay scenes, changes two scene settings.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class SceneObject;

class ABTestingHandler : public Component {
    GR_COMPONENT(ABTestingHandler, 202)
public:
    Ref<SceneObject> RewardType2;  // activated in gameplay scenes
    bool isLoadingScene = false;   // true on the instance in the loading scene
    Event<> OnDefault;             // fired when the player is in neither test sample
    Event<> OnABTest1;             // fired for the sample "LEVELREWORK"
    Event<> OnABTest2;             // fired for the sample "ABTEST2"

    static void Describe(TypeBuilder<ABTestingHandler>& t);

    // Fires the sample's event; in gameplay scenes sets the HUD's group size and shows RewardType2.
    void OnCreate() override;
};

}  // namespace gr
