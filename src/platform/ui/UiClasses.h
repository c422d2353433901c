#pragma once
// Registers the interface components with the content registry, under their class names.
namespace gr {

class Registry;

// Adds RectTransform, Canvas, CanvasScaler, Image, Label, Button, Slider, HorizontalLayout.
void RegisterUiClasses(Registry& registry);

}  // namespace gr
