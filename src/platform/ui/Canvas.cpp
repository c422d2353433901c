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

Canvas::Canvas(const Canvas& other)
    : Component(other), renderMode(other.renderMode), sortingOrder(other.sortingOrder) {}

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
    transform().AddWatch(watch_);
    LayoutChanged();
    PlaceSelf();
    engine().AddLateSystem(this, [this] { LateLayout(); });
}

void Canvas::OnDisable() { engine().RemoveLateSystem(this); }

namespace {
// Tells every canvas below `t` that its layout has to run again.
void TellCanvasesBelow(const Transform& t) {
    for (const Transform* child : t.children()) {
        if (Canvas* c = child->object().GetComponent<Canvas>()) c->LayoutChanged();
        TellCanvasesBelow(*child);
    }
}
}  // namespace

void Canvas::OnDestroy() {
    if (Transform* t = watch_.watched()) t->RemoveWatch(watch_);
    // A canvas below may be the root now.
    TellCanvasesBelow(transform());
    ForgetMoved();
}

void Canvas::ForgetMoved() {
    for (Ref<RectTransform>& r : moved_)
        if (RectTransform* rect = r.get()) rect->queuedMove_ = false;
    moved_.clear();
}

void Canvas::LayoutChanged() {
    if (!layingOut_) layoutDue_ = true;
}

void Canvas::LayoutChangedAt(const Transform& at) {
    Canvas* root = nullptr;
    for (const Transform* t = &at; t; t = t->parent())
        if (Canvas* c = t->object().GetComponent<Canvas>()) root = c;
    if (root) root->LayoutChanged();
}

void Canvas::Watch::Moved() {
    if (owner_.renderMode == RenderMode::ScreenSpace || owner_.transform().parent() != owner_.seen_.parent) {
        owner_.LayoutChanged();
        // Under a new parent the canvas may be placed by an outer one now.
        LayoutChangedAt(owner_.transform());
    }
}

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
    layoutDue_ = false;
    ForgetMoved();  // the pass places them
    placed_.clear();
    seen_ = SeeNow();
    // Not the root: the outer canvas lays the tree out, its own rectangle included.
    if (!seen_.root || !object().activeInHierarchy()) return;
    if (RectTransform* own = seen_.rect.get()) own->NoteLaidOut(this);
    layingOut_ = true;
    PlaceSelf();
    const bool again = LayoutChildren(object(), localRect(), false);
    layingOut_ = false;
    for (Placed& p : placed_) {
        p.rect->NoteLaidOut(this);
        if (HorizontalLayout* layout = p.layout.get()) layout->NoteLaidOut();
    }
    // A width fitted to content that may follow it can come out differently at
    // the next pass: one more.
    if (again) layoutDue_ = true;
}

void Canvas::LateLayout() {
    if (layoutDue_ || SeesChange())
        Layout();
    else if (!moved_.empty())
        PlaceMoved();
}

void Canvas::QueueMove(RectTransform& rect) {
    if (layingOut_ || layoutDue_) return;
    Queue(rect);
}

void Canvas::Queue(RectTransform& rect) {
    if (rect.queuedMove_) return;
    rect.queuedMove_ = true;
    moved_.push_back(Ref<RectTransform>(&rect));
}

void Canvas::PlaceMoved() {
    // What a whole pass would do when only these moved: nothing else changes.
    layingOut_ = true;
    size_t kept = 0;
    for (size_t i = 0; i < moved_.size(); ++i) {
        RectTransform* rect = moved_[i].get();
        if (!rect) continue;
        const bool again = rect->PlaceBelowCanvas(rect->placedIn_, false);
        rect->NoteLaidOut(this);
        // Placed again next frame, as a further pass would.
        if (again)
            moved_[kept++] = moved_[i];
        else
            rect->queuedMove_ = false;
    }
    moved_.resize(kept);
    layingOut_ = false;
}

Canvas::Seen Canvas::SeeNow() const {
    Seen now;
    now.root = isRoot();
    now.renderMode = renderMode;
    now.screen = hasEngine() ? engine().screenSize() : EngineConfig{}.screenSize;
    now.parent = transform().parent();
    const SceneObject& o = object();
    if (CanvasScaler* scaler = o.GetComponent<CanvasScaler>()) {
        now.scaler = Ref<CanvasScaler>(scaler);
        now.scalerEnabled = scaler->enabled();
        now.referenceResolution = scaler->referenceResolution;
        now.screenMatchMode = scaler->screenMatchMode;
        now.matchWidthOrHeight = scaler->matchWidthOrHeight;
    }
    now.rect = Ref<RectTransform>(o.GetComponent<RectTransform>());
    return now;
}

bool Canvas::SeesChange() const {
    // A scaler or rectangle added to the canvas's object, or one switched on or
    // off, tells the canvas; those it saw are looked at here. Whether it is the
    // root changes only when a canvas above is added or destroyed or something
    // above is put under another parent, and those tell it: a screen-space canvas
    // through its watch, a world-space one through its rectangle's (without one,
    // its tree comes out the same whichever canvas lays it out).
    const Seen& was = seen_;
    if (renderMode != was.renderMode || engine().screenSize() != was.screen) return true;
    if (!was.root) return false;
    if (was.scaler.raw()) {
        const CanvasScaler* scaler = was.scaler.get();
        if (!scaler || scaler->enabled() != was.scalerEnabled ||
            scaler->referenceResolution != was.referenceResolution || scaler->screenMatchMode != was.screenMatchMode ||
            scaler->matchWidthOrHeight != was.matchWidthOrHeight)
            return true;
    }
    if (was.rect.raw() && (!was.rect || was.rect->ChangedSinceLayout())) return true;
    for (const Placed& p : placed_) {
        const RectTransform* rect = p.rect.get();
        if (!rect || rect->ChangedSinceLayout()) return true;
        if (p.layout.raw() && (!p.layout || p.layout->ChangedSinceLayout())) return true;
    }
    return false;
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

bool Canvas::LayoutChildren(SceneObject& o, const Rect& rect, bool inRow) {
    bool again = false;
    // Parents before children: a child's rectangle lies in its parent's.
    for (Transform* ct : o.transform().children()) {
        SceneObject& c = ct->object();
        if (!c.activeSelf() || c.destroyed()) continue;
        RectTransform* rt = nullptr;
        HorizontalLayout* layout = nullptr;
        LayoutParts(c, rt, layout);
        Rect childRect{};
        if (rt) {
            placed_.push_back({Ref<RectTransform>(rt), Ref<HorizontalLayout>(layout)});
            if (layout && !layout->enabled()) layout = nullptr;
            if (layout && layout->FitSelf(*rt, rect)) again = true;
            // A move taken up is placed once more at the next step 7, on its own.
            if (rt->PlaceBelowCanvas(rect, inRow)) Queue(*rt);
            childRect = rt->LocalRectIn(rect);
            if (layout) layout->PlaceChildren(childRect);
        }
        if (LayoutChildren(c, childRect, rt && layout)) again = true;
    }
    return again;
}

}  // namespace gr
