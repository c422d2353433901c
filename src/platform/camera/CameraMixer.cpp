/*
 * Computes a mixed camera pose from up to two child views. Pose looks the children up through
 * ChildView on each call, so children added or removed count at once. It falls back to the mixer's
 * own placement when no child carries weight, and takes one child's pose unchanged when the other
 * carries none.
 */
#include "platform/camera/CameraMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/content/FieldCodec.h"
#include "platform/core/SceneObject.h"

namespace gr {

namespace {
// NaN, infinity, zero and negative weights become 0, so none of them reaches the division in Pose.
float Sane(float w) { return std::isfinite(w) && w > 0 ? w : 0; }
}  // namespace

void CameraMixer::Describe(TypeBuilder<CameraMixer>& t) {
    using M = CameraMixer;
    t.Field("priority", static_cast<float M::*>(&CameraView::priority))
        .Field("follow", static_cast<Ref<Transform> M::*>(&CameraView::follow))
        .Field("followOffset", static_cast<vec3 M::*>(&CameraView::followOffset))
        .Field("lookAt", static_cast<Ref<Transform> M::*>(&CameraView::lookAt))
        .Field("weight0", &M::weight0)
        .Field("weight1", &M::weight1);
}

void CameraMixer::SetWeight(int child, float w) {
    if (child == 0) weight0 = Sane(w);
    if (child == 1) weight1 = Sane(w);
}

float CameraMixer::Weight(int child) const {
    if (child == 0) return weight0;
    if (child == 1) return weight1;
    return 0;
}

CameraView* CameraMixer::ChildView(int child) const {
    if (child < 0 || child > 1) return nullptr;
    int seen = 0;
    for (Transform* t : transform().children()) {
        if (t->object().destroyed()) continue;
        if (CameraView* v = t->object().GetComponent<CameraView>())
            if (seen++ == child) return v;
    }
    return nullptr;
}

CameraPose CameraMixer::Pose() const {
    CameraView* a = ChildView(0);
    CameraView* b = ChildView(1);
    float w0 = a ? Sane(weight0) : 0;
    float w1 = b ? Sane(weight1) : 0;
    float total = w0 + w1;
    if (total <= 0) return OwnPose();
    if (w1 <= 0) return a->Pose();
    if (w0 <= 0) return b->Pose();
    CameraPose pa = a->Pose(), pb = b->Pose();
    // The weights need not add up to 1: with w0 = 1 and w1 = 3, t is 0.75, three quarters of the
    // way to the second child.
    float t = w1 / total;
    return CameraPose{glm::mix(pa.position, pb.position, t), glm::slerp(pa.rotation, pb.rotation, t)};
}

}  // namespace gr
