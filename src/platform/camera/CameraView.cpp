/*
 * Works out a view's pose and announces the view to a camera brain. OnEnable searches for a brain
 * and reports to it; OnDisable reports to the one remembered in brain_ without a new search.
 * OwnPose settles the position first, because the direction to lookAt starts from there.
 */
#include "platform/camera/CameraView.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraMixer.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace gr {

// brain_ is not copied: a clone has not been announced yet, so it must not report off to the
// source's brain.
CameraView::CameraView(const CameraView& other)
    : Component(other),
      priority(other.priority),
      follow(other.follow),
      followOffset(other.followOffset),
      lookAt(other.lookAt) {}

void CameraView::Describe(TypeBuilder<CameraView>& t) {
    t.Field("priority", &CameraView::priority)
        .Field("follow", &CameraView::follow)
        .Field("followOffset", &CameraView::followOffset)
        .Field("lookAt", &CameraView::lookAt);
}

CameraPose CameraView::OwnPose() const {
    CameraPose pose;
    const Transform* followed = follow.get();
    pose.position = followed ? followed->position() + followOffset : transform().position();
    pose.rotation = transform().rotation();
    if (const Transform* target = lookAt.get()) {
        vec3 dir = target->position() - pose.position;
        // A target less than about a millionth of a unit away gives no usable direction, and
        // normalising a zero vector yields NaN; the view's own rotation then stands.
        if (glm::dot(dir, dir) > 1e-12f) pose.rotation = LookRotation(glm::normalize(dir));
    }
    return pose;
}

CameraPose CameraView::Pose() const { return OwnPose(); }

bool CameraView::IsMixerChild() const {
    const Transform* parent = transform().parent();
    return parent && parent->object().GetComponent<CameraMixer>() != nullptr;
}

void CameraView::OnEnable() {
    if (IsMixerChild()) return;
    // The brain of this view's scene, or the one that survives scene loads.
    CameraBrain* brain = object().scene() ? object().scene()->FindComponent<CameraBrain>() : nullptr;
    if (!brain) brain = engine().activeScene().FindComponent<CameraBrain>();
    if (!brain) brain = engine().survivorsScene().FindComponent<CameraBrain>();
    if (brain) brain->ViewOn(*this);
}

void CameraView::OnDisable() {
    if (CameraBrain* brain = brain_.get()) brain->ViewOff(*this);
    brain_.reset();
}

}  // namespace gr
