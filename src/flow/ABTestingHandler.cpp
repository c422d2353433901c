#include "flow/ABTestingHandler.h"

#include "hud/UImanager.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/services/PublisherServices.h"

namespace gr {

void ABTestingHandler::Describe(TypeBuilder<ABTestingHandler>& t) {
    t.Field("RewardType2", &ABTestingHandler::RewardType2)
        .Field("isLoadingScene", &ABTestingHandler::isLoadingScene)
        .Field("OnDefault", &ABTestingHandler::OnDefault)
        .Field("OnABTest1", &ABTestingHandler::OnABTest1)
        .Field("OnABTest2", &ABTestingHandler::OnABTest2);
}

void ABTestingHandler::OnCreate() {
    // Without the publisher services the player is in no sample.
    PublisherServices* services = engine().services();
    auto inSample = [services](const char* name) { return services && services->IsInSample(name); };

    // 1. Exactly one event, by priority.
    if (inSample("LEVELREWORK"))  // contract text
        OnABTest1.Invoke();
    else if (inSample("ABTEST2"))  // contract text
        OnABTest2.Invoke();
    else
        OnDefault.Invoke();

    // 2. The loading scene has nothing more to switch.
    if (isLoadingScene) return;

    // 3. Shorter level groups for the environment samples.
    if (inSample("ENVCHANGE1") || inSample("ENVCHANGE2")) {  // contract text
        if (UImanager* hud = UImanager::instance.get())
            hud->numberOfLevelsPerMonster = 3;
        else
            log().Warning("ABTestingHandler: no UImanager to take the level group size");
    }

    // 4. The second reward type shows.
    if (RewardType2) RewardType2->SetActive(true);
}

}  // namespace gr
