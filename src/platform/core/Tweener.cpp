/*
 * Steps tweens through delay, start and easing to their target value, then runs their completion
 * callback. A handle refers to its tween by id and looks it up on each call, so calls after the
 * tween has ended do nothing. During a step, finished and cancelled tweens are only flagged:
 * lookups skip them at once, and the erase waits for the end of the step. Tweens created meanwhile
 * wait in a second list, joined on afterwards.
 */
#include "platform/core/Tweener.h"

#include <algorithm>
#include <utility>

namespace gr {

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto* t = owner_ ? owner_->Find(id_) : nullptr) t->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Read only until the tween has started, so a later call has no effect. Negative and NaN
    // delays become 0.
    if (auto* t = owner_ ? owner_->Find(id_) : nullptr) t->delay = seconds > 0 ? seconds : 0;
    return *this;
}

TweenHandle& TweenHandle::SetRealTime(bool realTime) {
    if (auto* t = owner_ ? owner_->Find(id_) : nullptr) t->realTime = realTime;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (auto* t = owner_ ? owner_->Find(id_) : nullptr) t->onComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::BindTo(std::shared_ptr<const Life> life) {
    if (auto* t = owner_ ? owner_->Find(id_) : nullptr) {
        t->life = std::move(life);
        // Kept apart from the token, so that a null token reads as a dead target and not as an
        // unbound tween.
        t->bound = true;
    }
    return *this;
}

namespace {

template <class T>
bool TargetGone(const T& tween) {
    return tween.bound && (!tween.life || !tween.life->alive);
}

}  // namespace

TweenHandle Tweener::Value(std::function<float()> from, float to, float duration, std::function<void(float)> apply) {
    Tween t;
    t.id = next_++;
    t.duration = duration;
    t.fromF = std::move(from);
    t.toF = to;
    t.applyF = std::move(apply);
    (updating_ ? added_ : tweens_).push_back(std::move(t));
    return TweenHandle(this, next_ - 1);
}

TweenHandle Tweener::Vector(std::function<vec3()> from, vec3 to, float duration, std::function<void(vec3)> apply) {
    Tween t;
    t.id = next_++;
    t.duration = duration;
    t.isVector = true;
    t.fromV = std::move(from);
    t.toV = to;
    t.applyV = std::move(apply);
    (updating_ ? added_ : tweens_).push_back(std::move(t));
    return TweenHandle(this, next_ - 1);
}

void Tweener::Update(double gameDelta, double realDelta) {
    if (updating_) return;  // a callback stepping the tweener again: ignored
    updating_ = true;
    // Tweens created by callbacks go to added_, so tweens_ keeps its storage
    // (and every reference into it) for the whole loop.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween& tw = tweens_[i];
        if (tw.cancelled) continue;
        if (TargetGone(tw)) {
            tw.cancelled = true;
            continue;
        }
        float dt = static_cast<float>(tw.realTime ? realDelta : gameDelta);
        if (!tw.started) {
            if (tw.delay > 0) {
                tw.delay -= dt;
                if (tw.delay > 0) continue;
                // With a delay of 0.5 and a step of 0.75, delay falls to -0.25 and the tween runs
                // 0.25 in this step.
                dt = -tw.delay;  // the time left over after the delay runs the tween
                tw.delay = 0;
            }
            tw.started = true;
            if (tw.isVector)
                tw.startV = tw.fromV ? tw.fromV() : vec3(0);
            else
                tw.startF = tw.fromF ? tw.fromF() : 0.0f;
            // The from callback may have cancelled this very tween.
            if (tw.cancelled) continue;
        }
        tw.elapsed += dt;
        const bool done = !(tw.duration > 0) || tw.elapsed >= tw.duration;  // NaN counts as 0
        // The from callback may also have ended the target's life, so it is checked again before
        // apply.
        if (TargetGone(tw)) {
            tw.cancelled = true;
            continue;
        }
        if (tw.isVector) {
            // The last value is the target itself, free of rounding, and a zero duration never
            // reaches the division.
            vec3 v = done ? tw.toV : tw.startV + (tw.toV - tw.startV) * Evaluate(tw.ease, tw.elapsed / tw.duration);
            if (tw.applyV) tw.applyV(v);
        } else {
            float v = done ? tw.toF : tw.startF + (tw.toF - tw.startF) * Evaluate(tw.ease, tw.elapsed / tw.duration);
            if (tw.applyF) tw.applyF(v);
        }
        // Apply may have cancelled the tween, which then must not complete.
        if (!done || tw.cancelled) continue;
        tw.cancelled = true;  // finished: removed after the loop, never completed twice
        if (tw.onComplete && !TargetGone(tw)) tw.onComplete();
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.cancelled; }),
                  tweens_.end());
    // New ids are higher than those already in tweens_, so appending keeps the order that Find's
    // binary search needs.
    for (auto& t : added_)
        if (!t.cancelled) tweens_.push_back(std::move(t));
    added_.clear();
    updating_ = false;
}

void Tweener::Cancel(TweenId id) {
    if (Tween* t = Find(id)) t->cancelled = true;
    // During a step an erase would shift the elements Update holds references to, so Update does
    // it at the end.
    if (!updating_)
        tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.cancelled; }),
                      tweens_.end());
}

void Tweener::CancelAll() {
    if (updating_) {
        for (auto& t : tweens_) t.cancelled = true;
    } else {
        tweens_.clear();
    }
    added_.clear();
}

bool Tweener::IsRunning(TweenId id) const {
    const Tween* t = Find(id);
    // A tween whose target has died stays listed until a later step, so Find alone would still
    // report it.
    return t && !TargetGone(*t);
}

size_t Tweener::count() const {
    size_t n = 0;
    for (const auto& t : tweens_)
        if (!t.cancelled && !TargetGone(t)) ++n;
    for (const auto& t : added_)
        if (!t.cancelled && !TargetGone(t)) ++n;
    return n;
}

const Tweener::Tween* Tweener::Find(TweenId id) const {
    // Both lists stay in creation order, so ids ascend.
    for (const auto* list : {&tweens_, &added_}) {
        auto it = std::lower_bound(list->begin(), list->end(), id, [](const Tween& t, TweenId v) { return t.id < v; });
        if (it != list->end() && it->id == id) return it->cancelled ? nullptr : &*it;
    }
    return nullptr;
}

Tweener::Tween* Tweener::Find(TweenId id) { return const_cast<Tween*>(std::as_const(*this).Find(id)); }

}  // namespace gr
