#pragma once
// The root of a user-interface tree. A screen-space canvas covers the screen:
// it stands at the screen centre with no rotation and the scale of its
// CanvasScaler (1 without one), so the world position of every object below it
// is in screen pixels (origin bottom-left) and its rectangle is the screen
// divided by that scale. A world-space canvas stays where it is placed (badges
// above characters) and its rectangle is its own RectTransform's.
//
// At step 7 of a frame a root canvas lays out its active objects, parents
// before children: horizontal layouts, then rectangles. A canvas inside
// another canvas is laid out by the outer one. The layout runs only in a frame
// in which something it depends on changed since the last one: a field of a
// rectangle or horizontal layout it placed, an object or component switched on
// or off or destroyed, an object put under another parent, the screen, the
// scaler, the render mode or the canvas's own placement; and once more after a
// width fitted to content, which may follow it. What it leaves is what a pass
// at every frame would leave. A rectangle only moved by other code (a tweened
// image) is placed on its own, in its parent's rectangle of the last layout:
// nothing else changes with it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TransformWatch.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace gr {

template <class T>
class TypeBuilder;
class HorizontalLayout;

class Canvas final : public Component {
    GR_COMPONENT(Canvas, 0)
public:
    enum class RenderMode { ScreenSpace, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpace;  // covers the screen, or stands in the world
    int sortingOrder = 0;                              // higher canvases draw (and take clicks) on top

    Canvas() = default;
    // A copy has the settings only: it lays out its own tree.
    Canvas(const Canvas& other);

    static void Describe(TypeBuilder<Canvas>& t);

    // The canvas rectangle in its own local space (screen space: the screen
    // divided by the scale factor, centred).
    Rect localRect() const;
    // Canvas space to world (screen space: the screen centre, no rotation, the scale factor).
    glm::mat4 canvasToWorld() const;
    // Canvas units per screen pixel of a root screen-space canvas: its
    // CanvasScaler's factor for the screen (1 without one, and for any other canvas).
    float scaleFactor() const;
    // Whether no other canvas lies above this one.
    bool isRoot() const;
    // Lays out the tree now (also runs at step 7 of a frame in which something changed).
    void Layout();
    // Lays the tree out again at the next step 7.
    void LayoutChanged();
    // Tells the outermost canvas at or above `at` to lay its tree out again.
    static void LayoutChangedAt(const Transform& at);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class RectTransform;
    // Step 7: lays out when something changed since the last layout, or places
    // only the rectangles moved by other code when nothing else changed.
    void LateLayout();
    // Queues a rectangle this canvas placed, moved by other code since, for a placement of its own.
    void QueueMove(RectTransform& rect);
    // Queues it whatever is due (a move the layout took up is placed once more).
    void Queue(RectTransform& rect);
    // Places the queued rectangles in their parents' rectangles of the last layout.
    void PlaceMoved();
    // Empties the queue.
    void ForgetMoved();
    // Whether something the layout reads and nobody told of differs from the last layout.
    bool SeesChange() const;
    // What the last layout read of the canvas itself and its scaler.
    struct Seen {
        bool root = false;
        RenderMode renderMode = RenderMode::ScreenSpace;
        vec2 screen{0};
        const Transform* parent = nullptr;
        Ref<CanvasScaler> scaler;  // the first on the object, unset when none
        bool scalerEnabled = false;
        vec2 referenceResolution{0};
        CanvasScaler::ScreenMatchMode screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
        float matchWidthOrHeight = 0;
        Ref<RectTransform> rect;  // own rectangle (a world-space root's size), unset when none
    };
    Seen SeeNow() const;
    void PlaceSelf();
    // Lays out the children of `o` inside `rect` (`inRow`: a horizontal layout on `o`
    // places them); whether a further pass may size something differently.
    bool LayoutChildren(SceneObject& o, const Rect& rect, bool inRow);

    // Hears moves of the canvas's transform (and of its parents).
    class Watch final : public TransformWatch {
    public:
        explicit Watch(Canvas& owner) : owner_(owner) {}
        // A screen-space canvas is put back on the screen; under a new parent a
        // canvas may stop being the root.
        void Moved() override;

    private:
        Canvas& owner_;
    };
    // A rectangle the last layout placed, with the horizontal layout on its object.
    struct Placed {
        Ref<RectTransform> rect;
        Ref<HorizontalLayout> layout;  // unset when the object has none
    };

    Watch watch_{*this};
    bool layoutDue_ = true;                  // something changed since the last layout
    bool layingOut_ = false;                 // in the layout pass: its own changes tell nothing
    Seen seen_;                              // as of the last layout
    std::vector<Placed> placed_;             // in the order of the last layout
    std::vector<Ref<RectTransform>> moved_;  // queued for a placement of their own
};

}  // namespace gr
