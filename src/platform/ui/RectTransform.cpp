/*
 * Turns anchors, pivot and offset into a rectangle and a local position, and settles who wins when
 * other code moves the transform. Setters and the transform watch report changes through
 * LayoutChanged; the canvas's pass later calls PlaceBelowCanvas, which either writes the position
 * or adopts the outside move. placedLocal_ is the yardstick for both: a transform standing
 * elsewhere, with dirty_ unset, was moved by other code. Size, rectangle and matrix queries climb
 * the parents and compute afresh, so they need no finished pass.
 */
#include "platform/ui/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/Camera.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace gr {

namespace {
// Without an engine, the default configuration's screen size stands in.
vec2 ScreenOf(const Component& c) {
    return c.hasEngine() ? c.engine().screenSize() : EngineConfig{}.screenSize;
}
}  // namespace

// The watch, the last parent and the canvas that placed the original are not copied: the clone
// starts with its own unattached watch and no canvas.
RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      anchorMin(other.anchorMin),
      anchorMax(other.anchorMax),
      pivot(other.pivot),
      sizeDelta(other.sizeDelta),
      anchoredPosition(other.anchoredPosition),
      placed_(true),
      dirty_(other.dirty_),
      placedLocal_(vec2(other.object().transform().localPosition())) {}

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition);
}

const Canvas* RectTransform::OwnRootCanvas() const {
    const Canvas* c = object().GetComponent<Canvas>();
    return c && c->isRoot() ? c : nullptr;
}

const Canvas* RectTransform::RootCanvas() const {
    const Canvas* root = nullptr;
    // Climbs to the top without stopping at the first canvas, so the outermost one is the last
    // stored.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (const Canvas* c = t->object().GetComponent<Canvas>()) root = c;
    return root;
}

Rect RectTransform::ParentRect() const {
    const Transform* p = transform().parent();
    if (!p) {
        // A rectangle without a canvas above it stands on the screen.
        return Rect{vec2(0), ScreenOf(*this)};
    }
    const SceneObject& po = p->object();
    // A nested canvas is not a root, so it falls through and its object's RectTransform supplies
    // the rectangle.
    if (const Canvas* c = po.GetComponent<Canvas>(); c && c->isRoot()) return c->localRect();
    if (const RectTransform* r = po.GetComponent<RectTransform>()) return r->localRect();
    return Rect{};  // a plain parent: a point at its origin
}

// Anchors 0 and 1 in a parent 800 wide with sizeDelta -20 give 780.
vec2 RectTransform::SizeIn(const Rect& parentRect) const {
    return (anchorMax - anchorMin) * parentRect.size() + sizeDelta;
}

// The pivot is the origin, so the rectangle spreads around it: size 100 with pivot 0.25 runs from
// -25 to 75.
Rect RectTransform::LocalRectIn(const Rect& parentRect) const {
    vec2 s = SizeIn(parentRect);
    return Rect{-s * pivot, s * (vec2(1) - pivot)};
}

vec2 RectTransform::size() const {
    if (const Canvas* c = OwnRootCanvas()) return c->localRect().size();
    return SizeIn(ParentRect());
}

Rect RectTransform::localRect() const {
    if (const Canvas* c = OwnRootCanvas()) return c->localRect();
    return LocalRectIn(ParentRect());
}

// Solves SizeIn for sizeDelta: a parent 800 wide with anchors 0 and 0.5 spans 400, so asking for
// 300 stores -100. The result holds for the parent's present size; with anchors apart, the size
// still follows the parent later.
void RectTransform::SetSize(vec2 s) {
    vec2 span = (anchorMax - anchorMin) * ParentRect().size();
    sizeDelta = s - span;
}

// The setters that make the anchored values win tell the canvas even when the
// value stays: the next placement has to see them before any later move.
void RectTransform::SetPivot(vec2 p) {
    pivot = p;
    if (!dirty_) LayoutChanged();
    dirty_ = true;
}

void RectTransform::SetAnchoredPosition(vec2 p) {
    anchoredPosition = p;
    // Only the first setter call since the last placement reports; dirty_ stays set until
    // PlaceBelowCanvas clears it.
    if (!dirty_) LayoutChanged();
    dirty_ = true;
}

void RectTransform::SetSizeDelta(vec2 d) { sizeDelta = d; }

void RectTransform::SetAnchors(vec2 min, vec2 max) {
    anchorMin = min;
    anchorMax = max;
    if (!dirty_) LayoutChanged();
    dirty_ = true;
}

void RectTransform::OnEnable() {
    transform().AddWatch(watch_);
    LayoutChanged();
}

void RectTransform::OnDisable() { LayoutChanged(); }

// The watch is a member of this component, so it must leave the transform's list before the
// component goes. It may be on no transform if the component was never enabled or placed.
void RectTransform::OnDestroy() {
    LayoutChanged();
    if (Transform* t = watch_.watched()) t->RemoveWatch(watch_);
}

// Tells two canvases, since after a change of parent the one that placed this object last may not
// be the one above it now.
void RectTransform::LayoutChanged() {
    Canvas* by = laidOutBy_.get();
    // In the pass of the canvas that placed it: that pass places it anyway.
    if (by && by->layingOut_) return;
    if (by) by->LayoutChanged();
    if (hasEngine()) Canvas::LayoutChangedAt(transform());
}

// Sorts a notification by cause: a new parent, a new local position, or a change of canvas further
// up. A parent that merely moved matches none of them, because the rectangle is kept relative to
// the parent.
void RectTransform::Watch::Moved() {
    Canvas* by = owner_.laidOutBy_.get();
    if (by && by->layingOut_) return;  // the layout's own placing
    const Transform& t = owner_.transform();
    if (t.parent() != owner_.placedParent_) {
        owner_.LayoutChanged();
    } else if (vec2(t.localPosition()) != owner_.placedLocal_) {
        // Moved by other code: only its own placement changes (sizes and the
        // rectangles below it stay), unless a horizontal layout places it.
        if (by && !owner_.placedInRow_)
            by->QueueMove(owner_);
        else
            owner_.LayoutChanged();
    } else if (owner_.RootCanvas() != by) {
        // A parent was put under another: another canvas (or none) lays it out now.
        owner_.LayoutChanged();
    }
}

void RectTransform::NoteLaidOut(Canvas* by) {
    if (laidOutBy_.get() != by) laidOutBy_ = Ref<Canvas>(by);
    laid_[0] = anchorMin;
    laid_[1] = anchorMax;
    laid_[2] = pivot;
    laid_[3] = sizeDelta;
    laid_[4] = anchoredPosition;
}

// Catches public fields written without a setter. The indices must keep the order used in
// NoteLaidOut.
bool RectTransform::ChangedSinceLayout() const {
    return !SameBits(laid_[0], anchorMin) || !SameBits(laid_[1], anchorMax) || !SameBits(laid_[2], pivot) ||
           !SameBits(laid_[3], sizeDelta) || !SameBits(laid_[4], anchoredPosition);
}

// Anchors 0.25 and 0.75 in a parent from 0 to 800 stand at 200 and 600; pivot 0.5 puts the
// reference point at 400.
vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
    vec2 a0 = parentRect.min + parentRect.size() * anchorMin;
    vec2 a1 = parentRect.min + parentRect.size() * anchorMax;
    return glm::mix(a0, a1, pivot);
}

// Predicts what PlaceBelowCanvas would settle on, without writing. Both must test for an outside
// move in the same way, or queries would disagree with the next placement.
vec2 RectTransform::CurrentLocal(const Rect& parentRect) const {
    vec2 current(transform().localPosition());
    if (placed_ && !dirty_ && current != placedLocal_) return current;  // moved by other code
    return AnchorReference(parentRect) + anchoredPosition;
}

void RectTransform::Place(const Rect& parentRect) {
    if (OwnRootCanvas()) return;  // the canvas places itself
    PlaceBelowCanvas(parentRect, false);
    LayoutChanged();  // the canvas's next pass places it in its own rectangle again
}

bool RectTransform::PlaceBelowCanvas(const Rect& parentRect, bool inRow) {
    Transform& t = transform();
    if (!watch_.watched()) t.AddWatch(watch_);
    placedParent_ = t.parent();
    placedIn_ = parentRect;
    placedInRow_ = inRow;
    vec2 ref = AnchorReference(parentRect);
    vec3 local = t.localPosition();
    vec2 current(local);
    // With the reference at 400 and the last placement at 400, a transform moved to 450 yields
    // anchoredPosition 50. A set dirty_ skips this branch, so values from the setters override the
    // move.
    if (placed_ && !dirty_ && current != placedLocal_) {
        // Moved by other code since the last placement: the move stands.
        anchoredPosition = current - ref;
        placedLocal_ = current;
        return true;
    }
    vec2 target = ref + anchoredPosition;
    placedLocal_ = target;  // before the write, so that the watch knows it for the layout's own
    placed_ = true;
    dirty_ = false;
    // Writes only on a real difference, and keeps z, which the layout does not control.
    if (target != current) t.SetLocalPosition(vec3(target, local.z));
    return false;
}

// Recurses through parents that have a RectTransform, each adding its pending position, and stops
// at a root canvas, a plain parent or the top of the hierarchy.
glm::mat4 RectTransform::LayoutToWorld() const {
    if (const Canvas* c = OwnRootCanvas()) return c->canvasToWorld();
    glm::mat4 parent(1);
    if (const Transform* p = transform().parent()) {
        const SceneObject& po = p->object();
        if (const Canvas* c = po.GetComponent<Canvas>(); c && c->isRoot())
            parent = c->canvasToWorld();
        else if (const RectTransform* r = po.GetComponent<RectTransform>())
            parent = r->LayoutToWorld();
        else
            parent = p->localToWorld();
    }
    const Transform& t = transform();
    vec3 local(CurrentLocal(ParentRect()), t.localPosition().z);
    return parent * glm::translate(glm::mat4(1), local) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1), t.localScale());
}

// Transforms all four corners and takes their bounding box, since rotation can make any of them
// the extreme: a square of 100 turned by 45 degrees measures about 141 across.
Rect RectTransform::screenRect() const {
    Rect lr = localRect();
    glm::mat4 m = LayoutToWorld();
    vec3 corners[4] = {vec3(lr.min.x, lr.min.y, 0), vec3(lr.max.x, lr.min.y, 0), vec3(lr.max.x, lr.max.y, 0),
                       vec3(lr.min.x, lr.max.y, 0)};
    const Canvas* root = RootCanvas();
    const Camera* camera = nullptr;
    if (root && root->renderMode == Canvas::RenderMode::WorldSpace && object().scene())
        camera = Camera::Main(*object().scene());
    // Starts inside out, so the first corner sets both ends.
    Rect out{vec2(std::numeric_limits<float>::max()), vec2(std::numeric_limits<float>::lowest())};
    for (vec3& c : corners) {
        vec3 w = vec3(m * glm::vec4(c, 1));
        vec2 p = camera ? vec2(camera->WorldToScreenPoint(w)) : vec2(w);
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

}  // namespace gr
