#include "flow/LoadingScene.h"

#include "flow/SceneLoader.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"

namespace gr {

void LoadingScene::Describe(TypeBuilder<LoadingScene>& t) {
    t.Field("loadingTime", &LoadingScene::loadingTime)
        .Field("slider", &LoadingScene::slider)
        .Field("ease", &LoadingScene::ease);
}

void LoadingScene::OnStart() {
    SceneLoader* loader = SceneLoader::instance.get();
    if (!loader) {
        log().Warning("LoadingScene: no SceneLoader is running, so there is no scene to load");
        return;
    }
    // 1. Load in the background; the switch waits for the full bar.
    const std::string name = loader->GetSceneIndex();
    if (name.empty()) return;  // the scene chooser said why
    load_ = engine().LoadSceneAsync(name);
    load_->allowSceneActivation = false;

    // 2-3. Fill the bar; once full, the loaded scene may take over.
    std::shared_ptr<AsyncLoad> load = load_;
    if (!slider) {
        log().Warning("LoadingScene: no progress bar (slider) is set; the scene switches once loaded");
        load->allowSceneActivation = true;
        return;
    }
    Image* bar = slider.get();
    tweens()
        .Value([bar] { return bar->fillAmount; }, 1, loadingTime, [bar](float f) { bar->SetFillAmount(f); })
        .SetEase(ease)
        .OnComplete([load] { load->allowSceneActivation = true; })
        .BindTo(bar->life());
}

}  // namespace gr
