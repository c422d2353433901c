#pragma once
// A virtual camera position. A view is active while its object is active and
// the component enabled; it tells the camera brain of its scene when it goes
// on and off, and the brain moves the real camera to the live view. The pose
// is the view's own world placement, or, with `follow` set, the followed
// transform's position plus `followOffset`, and with `lookAt` set a rotation
// facing that transform (world up as up).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class CameraBrain;
class Transform;

// Where a camera stands and where it looks.
struct CameraPose {
    vec3 position{0};
    quat rotation{1, 0, 0, 0};
};

class CameraView : public Component {
    GR_COMPONENT(CameraView, 0)
public:
    float priority = 0;          // among the active views the highest wins; ties go to the newest
    Ref<Transform> follow;       // optional: stand at this transform's position plus followOffset
    vec3 followOffset{0};        // world offset from `follow`
    Ref<Transform> lookAt;       // optional: face this transform

    CameraView() = default;
    // A clone is announced afresh when it is enabled.
    CameraView(const CameraView& other);

    static void Describe(TypeBuilder<CameraView>& t);

    // The pose the camera takes under this view now.
    virtual CameraPose Pose() const;
    // Whether this view is a child view of a mixing view (mixed, never live by itself).
    bool IsMixerChild() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The pose from the view's own placement, follow and lookAt.
    CameraPose OwnPose() const;

private:
    friend class CameraBrain;
    Ref<CameraBrain> brain_;  // the brain told about this view
};

}  // namespace gr
