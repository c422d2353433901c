/*
 * Pairs a press with a later release to make a click, holding the pressed button in pressed_
 * between the two. Each hit test walks the scene hierarchy afresh, so the release is judged by
 * what is on top at that moment.
 */
#include "platform/ui/UiInput.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace gr {

namespace {
struct Hit {
    Button* button = nullptr;
    int order = 0;  // sorting order of the canvas it is on
};

// Depth first in hierarchy order: a later hit on an equal or higher canvas is on top.
void Search(const SceneObject& o, vec2 pixel, int order, Hit& best) {
    // Returning here drops the whole subtree, not just this object.
    if (!o.activeSelf() || o.destroyed()) return;
    // order is passed by value, so a canvas's sorting order reaches its descendants but not its
    // siblings.
    if (const Canvas* c = o.GetComponent<Canvas>(); c && c->enabled()) order = c->sortingOrder;
    for (auto& comp : o.components())
        if (auto* b = dynamic_cast<Button*>(comp.get()))
            if (b->HitTest(pixel) && (!best.button || order >= best.order)) best = {b, order};
    for (const Transform* child : o.transform().children()) Search(child->object(), pixel, order, best);
}

void SearchScene(const Scene& scene, vec2 pixel, Hit& best) {
    for (const SceneObject* root : scene.roots()) Search(*root, pixel, 0, best);
}
}  // namespace

void UiInput::Process(Engine& engine) {
    const Input& in = engine.input();
    vec2 pixel(in.mousePosition());
    // Press goes first, so both events in one frame can still click.
    if (in.GetMouseButtonDown()) Press(engine, pixel);
    if (in.GetMouseButtonUp()) Release(engine, pixel);
}

void UiInput::Press(Engine& engine, vec2 pixel) { pressed_ = Ref<Button>(ButtonAt(engine, pixel)); }

bool UiInput::Release(Engine& engine, vec2 pixel) {
    Button* down = pressed_.get();
    // Cleared before the checks, so one press yields at most one click.
    pressed_.reset();
    if (!down || ButtonAt(engine, pixel) != down) return false;
    return down->Click();
}

Button* UiInput::ButtonAt(Engine& engine, vec2 pixel) {
    Hit best;
    SearchScene(engine.activeScene(), pixel, best);
    // Continues with the same best hit, so a survivor wins a tie in sorting order.
    SearchScene(engine.survivorsScene(), pixel, best);
    return best.button;
}

Button* UiInput::ButtonAt(const Scene& scene, vec2 pixel) {
    Hit best;
    SearchScene(scene, pixel, best);
    return best.button;
}

}  // namespace gr
