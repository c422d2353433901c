#include "platform/ui/Canvas.h"

#include <glm/gtc/matrix_transform.hpp>
#include <typeinfo>

#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/HorizontalLayout.h"

namespace gr {

GR_ENUM(Canvas::RenderMode, {{Canvas::RenderMode::ScreenSpace, "ScreenSpace"},
                             {Canvas::RenderMode::WorldSpace, "WorldSpace"}})

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode).Field("sortingOrder", &Canvas::sortingOrder);
}

bool Canvas::isRoot() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->object().GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::scaleFactor() const {
    if (renderMode != RenderMode::ScreenSpace || !isRoot()) return 1;
    const CanvasScaler* scaler = object().GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1;
    return scaler->ScaleFactor(hasEngine() ? engine().screenSize() : EngineConfig{}.screenSize);
}

Rect Canvas::localRect() const {
    const RectTransform* r = object().GetComponent<RectTransform>();
    if (!isRoot()) return r ? r->localRect() : Rect{};
    if (renderMode == RenderMode::ScreenSpace) {
        vec2 s = (hasEngine() ? engine().screenSize() : EngineConfig{}.screenSize) / scaleFactor();
        return Rect{-s * 0.5f, s * 0.5f};
    }
    if (!r) return Rect{};
    return Rect{-r->sizeDelta * r->pivot, r->sizeDelta * (vec2(1) - r->pivot)};
}

glm::mat4 Canvas::canvasToWorld() const {
    if (isRoot() && renderMode == RenderMode::ScreenSpace) {
        vec2 s = hasEngine() ? engine().screenSize() : EngineConfig{}.screenSize;
        const float k = scaleFactor();
        return glm::scale(glm::translate(glm::mat4(1), vec3(s * 0.5f, 0)), vec3(k, k, 1));
    }
    return transform().localToWorld();
}

void Canvas::OnEnable() {
    PlaceSelf();
    engine().AddLateSystem(this, [this] { Layout(); });
}

void Canvas::OnDisable() { engine().RemoveLateSystem(this); }

void Canvas::PlaceSelf() {
    if (renderMode != RenderMode::ScreenSpace || !isRoot() || !hasEngine()) return;
    Transform& t = transform();
    vec3 centre(engine().screenSize() * 0.5f, 0);
    if (t.position() != centre) t.SetPosition(centre);
    if (t.rotation() != quat(1, 0, 0, 0)) t.SetRotation(quat(1, 0, 0, 0));
    vec3 parentScale = t.parent() ? t.parent()->lossyScale() : vec3(1);
    const float k = scaleFactor();
    vec3 scale(parentScale.x != 0 ? k / parentScale.x : k, parentScale.y != 0 ? k / parentScale.y : k,
               parentScale.z != 0 ? 1 / parentScale.z : 1);
    if (t.localScale() != scale) t.SetLocalScale(scale);
}

void Canvas::Layout() {
    if (!isRoot() || !object().activeInHierarchy()) return;
    PlaceSelf();
    LayoutChildren(object(), localRect());
}

namespace {
// The first rectangle and horizontal layout of an object, in one look at its
// components (both classes are final, so the exact type tells).
void LayoutParts(const SceneObject& o, RectTransform*& rect, HorizontalLayout*& layout) {
    rect = nullptr;
    layout = nullptr;
    for (const auto& c : o.components()) {
        if (c->destroyedFlag()) continue;
        const std::type_info& type = typeid(*c);
        if (!rect && type == typeid(RectTransform))
            rect = static_cast<RectTransform*>(c.get());
        else if (!layout && type == typeid(HorizontalLayout))
            layout = static_cast<HorizontalLayout*>(c.get());
    }
}
}  // namespace

void Canvas::LayoutChildren(SceneObject& o, const Rect& rect) {
    // Parents before children: a child's rectangle lies in its parent's.
    for (Transform* ct : o.transform().children()) {
        SceneObject& c = ct->object();
        if (!c.activeSelf() || c.destroyed()) continue;
        RectTransform* rt = nullptr;
        HorizontalLayout* layout = nullptr;
        LayoutParts(c, rt, layout);
        Rect childRect{};
        if (rt) {
            if (layout && !layout->enabled()) layout = nullptr;
            if (layout) layout->FitSelf(*rt, rect);
            rt->PlaceBelowCanvas(rect);
            childRect = rt->LocalRectIn(rect);
            if (layout) layout->PlaceChildren(childRect);
        }
        LayoutChildren(c, childRect);
    }
}

}  // namespace gr
