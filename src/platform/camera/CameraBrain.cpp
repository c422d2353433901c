/*
 * Drives its object's transform from the best of the registered camera views. ViewOn and ViewOff
 * keep the list, and OnEnable fills it with views already on and hooks Step into the engine's late
 * systems. Step then asks Choose for the winner, and cuts or blends to it when it changes.
 */
#include "platform/camera/CameraBrain.h"

#include <algorithm>
#include <cmath>

#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace gr {

// Only the settings are copied. The view list, live view and blend belong to the original, so a
// copy starts without them.
CameraBrain::CameraBrain(const CameraBrain& other)
    : Component(other), defaultBlend(other.defaultBlend), blendEase(other.blendEase) {}

void CameraBrain::Describe(TypeBuilder<CameraBrain>& t) {
    t.Field("defaultBlend", &CameraBrain::defaultBlend).Field("blendEase", &CameraBrain::blendEase);
}

float CameraBrain::blendProgress() const {
    if (!blending_ || !(defaultBlend > 0)) return 1;
    return static_cast<float>(std::min(1.0, elapsed_ / defaultBlend));
}

void CameraBrain::ViewOn(CameraView& view) {
    view.brain_ = Ref<CameraBrain>(this);
    // A view already listed keeps its old stamp, so registering twice doesn't make it the newest.
    for (const Entry& e : views_)
        if (e.view.raw() == &view) return;
    views_.push_back({Ref<CameraView>(&view), nextStamp_++});
}

void CameraBrain::ViewOff(CameraView& view) {
    views_.erase(std::remove_if(views_.begin(), views_.end(),
                                [&](const Entry& e) { return e.view.raw() == &view || !e.view; }),
                 views_.end());
}

void CameraBrain::CollectViews(SceneObject& o) {
    if (!o.activeSelf() || o.destroyed()) return;
    for (auto& c : o.components())
        if (auto* v = dynamic_cast<CameraView*>(c.get()))
            if (v->enabled() && !v->destroyedFlag() && !v->IsMixerChild()) ViewOn(*v);
    for (Transform* child : o.transform().children()) CollectViews(child->object());
}

void CameraBrain::OnEnable() {
    // Views switched on before this brain was there.
    for (SceneObject* root : engine().activeScene().roots()) CollectViews(*root);
    // Collected second, these views get later stamps and win ties against newly added views of the
    // active scene.
    for (SceneObject* root : engine().survivorsScene().roots()) CollectViews(*root);
    // The callback holds a bare `this`, so OnDisable must remove it, using the same key.
    engine().AddLateSystem(this, [this] { Step(); });
}

void CameraBrain::OnDisable() { engine().RemoveLateSystem(this); }

// The highest priority wins, then the latest stamp: among priority 10 stamp 3, priority 10 stamp 5
// and priority 5 stamp 9, the second is chosen.
CameraView* CameraBrain::Choose() const {
    CameraView* best = nullptr;
    uint64_t bestStamp = 0;
    for (const Entry& e : views_) {
        CameraView* v = e.view.get();
        if (!v || !v->enabled() || !v->object().activeInHierarchy()) continue;
        if (!best || v->priority > best->priority || (v->priority == best->priority && e.stamp > bestStamp)) {
            best = v;
            bestStamp = e.stamp;
        }
    }
    return best;
}

void CameraBrain::Apply(const CameraPose& pose) {
    Transform& t = transform();
    if (t.position() != pose.position) t.SetPosition(pose.position);
    if (t.rotation() != pose.rotation) t.SetRotation(pose.rotation);
}

void CameraBrain::Step() {
    CameraView* target = Choose();
    if (target != live_.get()) {
        live_ = Ref<CameraView>(target);
        if (!target) {
            // No view left: the camera stays where it is.
            blending_ = false;
            return;
        }
        if (!hasPose_ || !(defaultBlend > 0)) {
            // The first view, or no blend time: a cut.
            blending_ = false;
            hasPose_ = true;
            Apply(target->Pose());
            return;
        }
        // Blend from wherever the camera is now (mid-blend included).
        from_ = CameraPose{transform().position(), transform().rotation()};
        // The camera stays put in this step; the blend first moves it in the next one.
        elapsed_ = 0;
        blending_ = true;
        return;
    }
    if (!target) return;
    if (blending_) {
        // Unscaled time lets a blend run on while game time is slowed or paused.
        elapsed_ += engine().clock().unscaledDeltaTime();
        // The margin absorbs rounding in the summed frame times, so a blend doesn't last one frame
        // too long. A finished blend falls through to the exact pose below.
        if (elapsed_ + 1e-6 >= defaultBlend) {
            blending_ = false;
        } else {
            float t = Evaluate(blendEase, static_cast<float>(elapsed_ / defaultBlend));
            // Read anew each step, so the blend ends on a moving view without a jump.
            CameraPose to = target->Pose();
            Apply(CameraPose{glm::mix(from_.position, to.position, t), glm::slerp(from_.rotation, to.rotation, t)});
            return;
        }
    }
    Apply(target->Pose());
}

}  // namespace gr
