#pragma once
// A mixing view: its pose is the weighted blend of its first two child
// CameraViews (position by weights, rotation slerped by the second's share).
// Its child views are mixed by it and never become live by themselves. With
// both weights 0, or without children, it stands at its own placement.
#include "platform/camera/CameraView.h"

namespace gr {

template <class T>
class TypeBuilder;

class CameraMixer : public CameraView {
    GR_COMPONENT(CameraMixer, 0)
public:
    float weight0 = 0.5f;  // weight of the first child view, 0 or more
    float weight1 = 0.5f;  // weight of the second child view, 0 or more

    static void Describe(TypeBuilder<CameraMixer>& t);

    // Sets the weight of child view 0 or 1 (negative counts as 0; other indices are ignored).
    void SetWeight(int child, float w);
    // The weight of child view 0 or 1 (0 for other indices).
    float Weight(int child) const;
    // The child view at 0 or 1, nullptr when absent.
    CameraView* ChildView(int child) const;

    CameraPose Pose() const override;
};

}  // namespace gr
