#pragma once
// The tweening facility: animates a value (a float or a 3-vector) from a start
// to a target over a duration with an easing curve, optionally after a delay,
// on game time (default) or real time, with update and completion callbacks.
// A tween bound to a target's liveness token stops silently once the target is
// gone. Tweens are stepped by the engine once per frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Easing.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gr {

using TweenId = uint64_t;

class Tweener;

// Returned by the tween constructors; configures the new tween.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(Tweener* owner, TweenId id) : owner_(owner), id_(id) {}
    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    // Runs on real seconds, unaffected by the time scale.
    TweenHandle& SetRealTime(bool realTime = true);
    TweenHandle& OnComplete(std::function<void()> callback);
    // Stops the tween (without completing it) once this token is dead (a null token counts as dead).
    TweenHandle& BindTo(std::shared_ptr<const Life> life);
    TweenId id() const { return id_; }

private:
    Tweener* owner_ = nullptr;
    TweenId id_ = 0;
};

class Tweener {
public:
    // Tweens a float. `from` is read when the tween starts (after its delay; an
    // empty one starts at 0); `apply` receives the eased value on every update,
    // the last one exactly `to`. A duration <= 0 completes on the first step.
    TweenHandle Value(std::function<float()> from, float to, float duration, std::function<void(float)> apply);
    // The same for a 3-vector.
    TweenHandle Vector(std::function<vec3()> from, vec3 to, float duration, std::function<void(vec3)> apply);

    // Advances every running tween. Tweens created during the step start next step.
    void Update(double gameDelta, double realDelta);

    // Stops one tween / every tween, without completing them.
    void Cancel(TweenId id);
    void CancelAll();
    bool IsRunning(TweenId id) const;
    size_t count() const;

private:
    friend class TweenHandle;
    struct Tween {
        TweenId id = 0;
        float duration = 0, delay = 0, elapsed = 0;
        Ease ease = kDefaultEase;
        bool realTime = false, started = false, cancelled = false, isVector = false;
        std::function<float()> fromF;
        std::function<vec3()> fromV;
        float startF = 0, toF = 0;
        vec3 startV{0}, toV{0};
        std::function<void(float)> applyF;
        std::function<void(vec3)> applyV;
        std::function<void()> onComplete;
        std::shared_ptr<const Life> life;
        bool bound = false;
    };
    // The running (not cancelled or finished) tween with this id, or nullptr.
    Tween* Find(TweenId id);
    const Tween* Find(TweenId id) const;
    std::vector<Tween> tweens_;
    std::vector<Tween> added_;
    TweenId next_ = 1;
    bool updating_ = false;
};

}  // namespace gr
