#pragma once
// The root of a user-interface tree. A screen-space canvas covers the screen:
// it stands at the screen centre with no rotation and the scale of its
// CanvasScaler (1 without one), so the world position of every object below it
// is in screen pixels (origin bottom-left) and its rectangle is the screen
// divided by that scale. A world-space canvas stays where it is placed (badges
// above characters) and its rectangle is its own RectTransform's.
//
// Every frame at step 7 a root canvas lays out its active objects, parents
// before children: horizontal layouts, then rectangles. A canvas inside
// another canvas is laid out by the outer one.
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace gr {

template <class T>
class TypeBuilder;

class Canvas final : public Component {
    GR_COMPONENT(Canvas, 0)
public:
    enum class RenderMode { ScreenSpace, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpace;  // covers the screen, or stands in the world
    int sortingOrder = 0;                              // higher canvases draw (and take clicks) on top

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
    // Lays out the tree now (also runs every frame at step 7).
    void Layout();

    void OnEnable() override;
    void OnDisable() override;

private:
    void PlaceSelf();
    void LayoutChildren(SceneObject& o, const Rect& rect);
};

}  // namespace gr
