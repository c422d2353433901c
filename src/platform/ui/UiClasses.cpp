#include "platform/ui/UiClasses.h"

#include "platform/content/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace gr {

void RegisterUiClasses(Registry& registry) {
    registry.AddComponent<RectTransform>("RectTransform");
    registry.AddComponent<Canvas>("Canvas");
    registry.AddComponent<Image>("Image");
    registry.AddComponent<Label>("Label");
    registry.AddComponent<Button>("Button");
    registry.AddComponent<Slider>("Slider");
    registry.AddComponent<HorizontalLayout>("HorizontalLayout");
}

}  // namespace gr
