#pragma once
// The camera system's brain, on the main camera's object. It keeps the set of
// active views (each view tells it when it goes on and off; at its own start
// it collects the views already on) and every frame at step 7 it moves its
// own object to the live view: the active view with the highest priority, the
// most recently enabled among equals. When the live view changes it blends
// from the camera's current pose to the new view over defaultBlend seconds of
// real time (unscaled, so slow motion never stalls a blend) with blendEase;
// the first view, and every switch with defaultBlend 0, is a cut. When the
// live view goes off the brain blends to the newest remaining one; when none
// remains the camera stays where it is.
#include <cstdint>
#include <vector>

#include "platform/camera/CameraView.h"
#include "platform/core/Component.h"
#include "platform/core/Easing.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;

class CameraBrain : public Component {
    GR_COMPONENT(CameraBrain, 0)
public:
    float defaultBlend = 1;           // seconds of real time a switch takes; 0 cuts
    Ease blendEase = Ease::InOutQuad; // easing of the blend

    CameraBrain() = default;
    // A clone starts without views.
    CameraBrain(const CameraBrain& other);

    static void Describe(TypeBuilder<CameraBrain>& t);

    // Whether a blend is running: from step 7 of the frame a new view went live
    // until defaultBlend real seconds later.
    bool IsBlending() const { return blending_; }
    // The view the camera is on or blending to, nullptr when none.
    CameraView* liveView() const { return live_.get(); }
    // Blend progress 0..1 (1 when not blending).
    float blendProgress() const;

    // A view went on / off (called by the views).
    void ViewOn(CameraView& view);
    void ViewOff(CameraView& view);
    // The brain's step: runs once every frame at step 7 (call it yourself only
    // for a brain that is not enabled).
    void Step();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Entry {
        Ref<CameraView> view;
        uint64_t stamp = 0;  // enabling order
    };
    CameraView* Choose() const;
    void CollectViews(SceneObject& o);
    void Apply(const CameraPose& pose);

    std::vector<Entry> views_;
    uint64_t nextStamp_ = 1;
    Ref<CameraView> live_;
    CameraPose from_;         // the camera's pose when the blend began
    double elapsed_ = 0;      // real seconds into the blend
    bool blending_ = false;
    bool hasPose_ = false;    // the camera has been on a view (the first one is a cut)
};

}  // namespace gr
