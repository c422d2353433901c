#pragma once
// The rectangle of a user-interface object inside its parent's rectangle.
// Anchors (0..1 fractions of the parent's rectangle) give the anchor points,
// the pivot (0..1 fraction of the own rectangle) is the point the object's
// transform position stands on, and:
//   size          = (anchorMax - anchorMin) * parent size + sizeDelta
//   pivot point   = lerp(anchor point min, anchor point max, pivot) + anchoredPosition
// (in the parent's local space, pixels). The parent's rectangle is its own
// RectTransform's, or the canvas's (for a screen-space canvas: the screen,
// origin bottom-left, so world positions under it are screen pixels).
//
// The canvas places its objects in the late step (step 7) of a frame in which
// something it lays out changed (see Canvas). Placement writes the transform's
// local x and y from the anchored position, except when the transform was
// moved by other code since the last placement (a gem image tweened in
// pixels): then the anchored position is taken from the transform instead, so
// layout never fights explicit positions. The setters below make the anchored
// values win over such a move in the same frame. screenRect() computes the
// current rectangle on demand.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TransformWatch.h"

namespace gr {

template <class T>
class TypeBuilder;
class Canvas;

// An axis-aligned rectangle.
struct Rect {
    vec2 min{0};
    vec2 max{0};
    // Whether the point lies inside (edges included).
    bool Contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    vec2 size() const { return max - min; }
    vec2 center() const { return (min + max) * 0.5f; }
};

class RectTransform final : public Component {
    GR_COMPONENT(RectTransform, 0)
public:
    vec2 anchorMin{0.5f, 0.5f};     // lower-left anchor, fraction of the parent's rectangle
    vec2 anchorMax{0.5f, 0.5f};     // upper-right anchor, fraction of the parent's rectangle
    vec2 pivot{0.5f, 0.5f};         // fraction of the own rectangle the position stands on
    vec2 sizeDelta{100, 100};       // size beyond the anchors' span, pixels
    vec2 anchoredPosition{0, 0};    // pivot point relative to the anchor reference point, pixels

    RectTransform() = default;
    // A clone remembers its original's placement, so a move right after
    // instantiation (at a pixel position) counts as an explicit move.
    RectTransform(const RectTransform& other);

    static void Describe(TypeBuilder<RectTransform>& t);

    // Current size in pixels (of the parent's local space).
    vec2 size() const;
    // Sets sizeDelta so that the size becomes `s` with the current anchors.
    void SetSize(vec2 s);
    // Sets the pivot (the rectangle moves around the fixed pivot point).
    void SetPivot(vec2 p);
    // Sets the pivot point relative to the anchor reference point.
    void SetAnchoredPosition(vec2 p);
    // Sets the size beyond the anchors' span.
    void SetSizeDelta(vec2 d);
    // Sets both anchors.
    void SetAnchors(vec2 min, vec2 max);
    // The own rectangle in the object's local space (origin at the pivot point).
    Rect localRect() const;
    // The rectangle in screen pixels (origin bottom-left), computed now. Under
    // a world-space canvas the corners are projected by the scene's main
    // camera (world x and y when there is none).
    Rect screenRect() const;

    // Places this object inside `parentRect` (the parent's local rectangle).
    void Place(const Rect& parentRect);
    // The parent's rectangle in the parent's local space, computed now.
    Rect ParentRect() const;
    // Size and own rectangle inside a given parent rectangle.
    vec2 SizeIn(const Rect& parentRect) const;
    Rect LocalRectIn(const Rect& parentRect) const;
    // The anchor reference point inside a parent rectangle (where the pivot
    // stands with anchoredPosition 0).
    vec2 AnchorReference(const Rect& parentRect) const;
    // Local-to-world matrix with pending placements applied.
    glm::mat4 LayoutToWorld() const;
    // The canvas on this object when it is a root canvas, else nullptr.
    const Canvas* OwnRootCanvas() const;
    // The outermost canvas at or above this object, nullptr when none.
    const Canvas* RootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Canvas;
    // Tells the canvas that last placed this object and the one above it now
    // that their layout has to run again.
    void LayoutChanged();
    // Place for an object below a root canvas (so never one itself): the canvas's
    // layout pass. `inRow` when a horizontal layout places it. Whether it took up
    // a move of the transform (the next placement may land a rounding off it).
    bool PlaceBelowCanvas(const Rect& parentRect, bool inRow);
    // Local x and y the object stands on now (placement pending included).
    vec2 CurrentLocal(const Rect& parentRect) const;
    // Keeps the fields as the canvas's layout pass `by` leaves them.
    void NoteLaidOut(Canvas* by);
    // Whether a field differs from what the last layout pass left.
    bool ChangedSinceLayout() const;

    // Hears moves of the own transform and of its parents.
    class Watch final : public TransformWatch {
    public:
        explicit Watch(RectTransform& owner) : owner_(owner) {}
        // Moved by other code or put under another parent: the layout runs again.
        void Moved() override;

    private:
        RectTransform& owner_;
    };

    bool placed_ = false;     // placed at least once (or cloned from a placed original)
    bool dirty_ = false;      // anchored values set through a setter since the last placement
    vec2 placedLocal_{0, 0};  // local x and y written (or seen) at the last placement
    const Transform* placedParent_ = nullptr;  // the parent at the last placement
    Rect placedIn_;                            // the parent's rectangle at the last placement
    bool placedInRow_ = false;                 // a horizontal layout placed it last
    bool queuedMove_ = false;                  // waits for a placement of its own (see Canvas)
    Watch watch_{*this};                       // on the own transform once enabled or placed
    Ref<Canvas> laidOutBy_;                    // the canvas whose pass placed it last
    // The fields as the last layout pass left them, in declaration order.
    vec2 laid_[5] = {vec2(0), vec2(0), vec2(0), vec2(0), vec2(0)};
};

}  // namespace gr
