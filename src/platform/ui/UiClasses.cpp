/*
 * Hands the registry the eight interface component types in one call; a further component joins
 * them by having its header included here and its own AddComponent line in the function below.
 */
#include "platform/ui/UiClasses.h"

#include "platform/content/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace gr {

void RegisterUiClasses(Registry& registry) {
    registry.AddComponent<RectTransform>();
    registry.AddComponent<Canvas>();
    registry.AddComponent<CanvasScaler>();
    registry.AddComponent<Image>();
    registry.AddComponent<Label>();
    registry.AddComponent<Button>();
    registry.AddComponent<Slider>();
    registry.AddComponent<HorizontalLayout>();
}

}  // namespace gr
