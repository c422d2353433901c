#pragma once
// The loading screen: loads the gameplay scene for the saved level number in
// the background while its bar fills, and lets the engine switch to it once
// the bar is full (the switch comes at the later of the full bar and the
// finished load).
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Easing.h"
#include "platform/core/Ref.h"
#include "platform/core/Tweener.h"

namespace gr {

template <class T>
class TypeBuilder;
class Image;
struct AsyncLoad;

class LoadingScene : public Component {
    GR_COMPONENT(LoadingScene, 0)
public:
    float loadingTime = 0;       // game seconds the bar takes to fill
    Ref<Image> slider;           // the progress bar (a fill image)
    Ease ease = kDefaultEase;    // easing of the fill

    static void Describe(TypeBuilder<LoadingScene>& t);

    // Begins the load with activation held back and fills the bar.
    void OnStart() override;

    // The load under way (nullptr before the start or without a scene to load).
    const std::shared_ptr<AsyncLoad>& load() const { return load_; }

private:
    std::shared_ptr<AsyncLoad> load_;
};

}  // namespace gr
