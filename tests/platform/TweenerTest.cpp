/*
 * Steps a Tweener by hand and checks which values its tweens apply, when they read their start and
 * when they complete. The fixture's Start joins a Target's callbacks to a new tween, and the
 * returned handle then sets ease, delay, clock or completion before the first step. Update takes
 * the game step and the real step in seconds and calls back into the Target, which records what
 * happened. The callbacks point at the Target, so it must stay in place for as long as the tweener
 * is stepped.
 */
#include "platform/core/Tweener.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace gr {
namespace {

// A float target that records every value the tween applies.
struct Target {
    float value = 0;
    std::vector<float> applied;
    // Shows when and how often the start value is asked for: once, when the tween really begins.
    int fromReads = 0;
    int completions = 0;

    std::function<float()> From() {
        // The lambda holds the address of this Target, so a copied or moved Target would not
        // receive the calls.
        return [this] {
            ++fromReads;
            return value;
        };
    }
    std::function<void(float)> Apply() {
        return [this](float v) {
            value = v;
            applied.push_back(v);
        };
    }
    std::function<void()> Complete() {
        return [this] { ++completions; };
    }
};

class TweenerTest : public ::testing::Test {
protected:
    // Returns the handle, so a test can chain further settings onto the tween before the first
    // step.
    TweenHandle Start(Target& t, float to, float duration) { return tweener.Value(t.From(), to, duration, t.Apply()); }
    Tweener tweener;
};

TEST_F(TweenerTest, LinearProgressAtKnownSteps) {
    Target t;
    t.value = 2;
    auto h = Start(t, 10, 1.0f).OnComplete(t.Complete());
    // From 2 to 10 is a way of 8, so each quarter second adds 2.
    const float expected[] = {4, 6, 8, 10};
    for (float e : expected) {
        // Asked before each step, the last one included: the tween still runs at 8 and is gone
        // only after the step that reaches 10.
        EXPECT_TRUE(tweener.IsRunning(h.id()));
        tweener.Update(0.25, 0.25);
        EXPECT_FLOAT_EQ(t.value, e);
    }
    EXPECT_EQ(t.fromReads, 1);
    EXPECT_EQ(t.completions, 1);
    EXPECT_FALSE(tweener.IsRunning(h.id()));
    EXPECT_EQ(tweener.count(), 0u);
}

TEST_F(TweenerTest, EaseShapesTheProgress) {
    Target quad, back;
    Start(quad, 10, 1.0f).SetEase(Ease::InQuad);
    Start(back, 10, 1.0f).SetEase(Ease::InBack);
    tweener.Update(0.5, 0.5);
    // Half the time squared is a quarter of the way: 10 * 0.25.
    EXPECT_FLOAT_EQ(quad.value, 2.5f);
    EXPECT_NEAR(back.value, 10 * Evaluate(Ease::InBack, 0.5f), 1e-5f);
    // InBack first swings backwards, so the eased progress must not be clamped at zero.
    EXPECT_LT(back.value, 0.0f);
}

TEST_F(TweenerTest, DelayPassesBeforeTheStartValueIsRead) {
    Target t;
    Start(t, 10, 1.0f).SetDelay(0.5f);
    tweener.Update(0.25, 0.25);
    EXPECT_EQ(t.fromReads, 0);
    EXPECT_TRUE(t.applied.empty());
    // The value moves while the tween waits; the tween starts from where it is then.
    t.value = 6;
    // 0.25 s of the step finishes the delay, the other 0.25 s runs the tween.
    tweener.Update(0.5, 0.5);
    EXPECT_EQ(t.fromReads, 1);
    // From 6 to 10 is a way of 4, and a quarter of the duration has run: 6 + 1.
    EXPECT_FLOAT_EQ(t.value, 7);
    tweener.Update(0.25, 0.25);
    EXPECT_FLOAT_EQ(t.value, 8);
    EXPECT_EQ(t.fromReads, 1);
}

TEST_F(TweenerTest, RealTimeTweensIgnoreGameTimeAndTheOtherWayRound) {
    Target real, game;
    // This tween advances by the second argument of Update, the other one by the first.
    Start(real, 1, 1.0f).SetRealTime();
    Start(game, 1, 1.0f);
    tweener.Update(0.0, 0.25);  // the game is paused
    EXPECT_FLOAT_EQ(real.value, 0.25f);
    EXPECT_FLOAT_EQ(game.value, 0.0f);
    tweener.Update(0.5, 0.0);
    EXPECT_FLOAT_EQ(real.value, 0.25f);
    EXPECT_FLOAT_EQ(game.value, 0.5f);
}

TEST_F(TweenerTest, CompletesOnceWithTheExactTarget) {
    Target t;
    t.value = 0.1f;
    auto h = Start(t, 0.7f, 0.3f).SetEase(Ease::OutElastic).OnComplete(t.Complete());
    // The steps add up to 0.42 s. Four of them reach 0.28 s, so the fifth passes the end at 0.3 s
    // and the sixth finds nothing to do.
    for (int i = 0; i < 6; ++i) tweener.Update(0.07, 0.07);
    // Compared without tolerance: the last value must be the target itself, not a sum of start and
    // difference that may be rounded.
    EXPECT_EQ(t.value, 0.7f);
    EXPECT_EQ(t.applied.back(), 0.7f);
    EXPECT_EQ(t.completions, 1);
    const size_t applied = t.applied.size();
    // A handle of a finished tween configures nothing.
    h.SetDelay(1).OnComplete(t.Complete());
    tweener.Update(0.07, 0.07);
    EXPECT_EQ(t.completions, 1);
    EXPECT_EQ(t.applied.size(), applied);
}

TEST_F(TweenerTest, CancelStopsWithoutCompleting) {
    Target t;
    auto h = Start(t, 10, 1.0f).OnComplete(t.Complete());
    tweener.Update(0.5, 0.5);
    tweener.Cancel(h.id());
    EXPECT_FALSE(tweener.IsRunning(h.id()));
    tweener.Update(1.0, 1.0);
    // Cancelling leaves the value where the last step put it, halfway, and does not jump to the
    // end.
    EXPECT_FLOAT_EQ(t.value, 5);
    EXPECT_EQ(t.applied.size(), 1u);
    EXPECT_EQ(t.completions, 0);
    EXPECT_EQ(tweener.count(), 0u);
}

TEST_F(TweenerTest, CancelAllStopsEveryTweenWithoutCompleting) {
    Target a, b, c;
    // The three tweens would differ in the next step: one would run, one would finish at once and
    // one would still be in its delay.
    Start(a, 1, 1.0f).OnComplete(a.Complete());
    Start(b, 1, 0.0f).OnComplete(b.Complete());
    Start(c, 1, 1.0f).SetDelay(0.5f).OnComplete(c.Complete());
    EXPECT_EQ(tweener.count(), 3u);
    tweener.CancelAll();
    EXPECT_EQ(tweener.count(), 0u);
    tweener.Update(2.0, 2.0);
    for (Target* t : {&a, &b, &c}) {
        EXPECT_TRUE(t->applied.empty());
        EXPECT_EQ(t->completions, 0);
    }
}

TEST_F(TweenerTest, CancellingFromCallbacksDuringTheStepIsSafe) {
    Target self, later, other;
    // Captured by reference, because an id is known only after its tween has been made; the
    // callback reads both during the step.
    TweenId selfId = 0, laterId = 0;
    // The first tween cancels itself on its last value (so it never completes)
    // and a tween after it in the same step.
    selfId = tweener
                 .Value(self.From(), 1, 0.5f,
                        [&](float v) {
                            self.applied.push_back(v);
                            tweener.Cancel(laterId);
                            tweener.Cancel(selfId);
                        })
                 .OnComplete(self.Complete())
                 .id();
    laterId = Start(later, 1, 1.0f).OnComplete(later.Complete()).id();
    // A finishing tween stops everything from its completion callback.
    Start(other, 1, 0.0f).OnComplete([&] {
        // With no duration this tween completes in the first step. Blocked was made after it, so
        // it is cancelled before its turn and gets no value.
        ++other.completions;
        tweener.CancelAll();
    });
    Target blocked;
    Start(blocked, 1, 1.0f);
    tweener.Update(0.5, 0.5);
    EXPECT_EQ(self.applied.size(), 1u);
    EXPECT_TRUE(later.applied.empty());
    EXPECT_EQ(other.completions, 1);
    EXPECT_TRUE(blocked.applied.empty());
    // The tweens cancelled in the middle of the step are no longer counted once Update returns.
    EXPECT_EQ(tweener.count(), 0u);
    tweener.Update(1.0, 1.0);
    EXPECT_EQ(self.applied.size(), 1u);
    EXPECT_EQ(self.completions + later.completions, 0);
}

TEST_F(TweenerTest, TweenCreatedInACompletionStartsOnTheNextStep) {
    Target first, second;
    TweenId secondId = 0;
    Start(first, 1, 0.25f).OnComplete([&] { secondId = Start(second, 4, 1.0f).id(); });
    tweener.Update(0.25, 0.25);
    ASSERT_NE(secondId, 0u);
    EXPECT_TRUE(tweener.IsRunning(secondId));
    // The finished tween has left the count and the new one has joined it, although it has not run
    // yet.
    EXPECT_EQ(tweener.count(), 1u);
    EXPECT_EQ(second.fromReads, 0);
    EXPECT_TRUE(second.applied.empty());
    tweener.Update(0.5, 0.5);
    EXPECT_FLOAT_EQ(second.value, 2);  // one half-second step, not two
}

TEST_F(TweenerTest, ZeroDurationCompletesOnTheFirstStepAfterCreation) {
    Target direct, nested;
    Start(direct, 3, 0.0f).OnComplete(direct.Complete());
    EXPECT_TRUE(direct.applied.empty());
    tweener.Update(0.0, 0.0);  // even a step of no time
    EXPECT_EQ(direct.applied, std::vector<float>{3});
    EXPECT_EQ(direct.completions, 1);

    Start(direct, 0, 0.0f).OnComplete([&] { Start(nested, 5, 0.0f).OnComplete(nested.Complete()); });
    tweener.Update(0.1, 0.1);
    // The nested tween was made during this step and waits for the next one, so a chain of tweens
    // without duration takes one step for each link.
    EXPECT_EQ(nested.completions, 0);
    tweener.Update(0.1, 0.1);
    EXPECT_EQ(nested.applied, std::vector<float>{5});
    EXPECT_EQ(nested.completions, 1);
}

TEST_F(TweenerTest, BoundTweenStopsSilentlyWhenItsTargetIsGone) {
    auto life = std::make_shared<Life>();
    Target t;
    auto h = Start(t, 10, 1.0f).BindTo(life).OnComplete(t.Complete());
    tweener.Update(0.5, 0.5);
    EXPECT_FLOAT_EQ(t.value, 5);
    // The shared pointer stays valid; clearing the flag alone ends the tween.
    life->alive = false;
    // Already false before the next step, which then drops the tween without applying or
    // completing.
    EXPECT_FALSE(tweener.IsRunning(h.id()));
    tweener.Update(0.5, 0.5);
    EXPECT_EQ(t.applied.size(), 1u);
    EXPECT_EQ(t.completions, 0);
    EXPECT_EQ(tweener.count(), 0u);

    // A target that dies while its tween is still waiting never gets a value.
    auto waiting = std::make_shared<Life>();
    Target w;
    Start(w, 1, 0.0f).SetDelay(0.5f).BindTo(waiting).OnComplete(w.Complete());
    tweener.Update(0.25, 0.25);
    waiting->alive = false;
    // This step would finish both the delay and the tween if the target were still alive.
    tweener.Update(0.5, 0.5);
    EXPECT_EQ(w.fromReads, 0);
    EXPECT_TRUE(w.applied.empty());
    EXPECT_EQ(w.completions, 0);
}

TEST_F(TweenerTest, VectorTweenInterpolatesEveryAxis) {
    vec3 pos(1, 0, -2);
    int completions = 0;
    tweener.Vector([&] { return pos; }, vec3(3, 4, 2), 1.0f, [&](vec3 v) { pos = v; })
        .OnComplete([&] { ++completions; });
    tweener.Update(0.5, 0.5);
    // Halfway between (1, 0, -2) and (3, 4, 2) lies (2, 2, 0).
    EXPECT_FLOAT_EQ(pos.x, 2);
    EXPECT_FLOAT_EQ(pos.y, 2);
    EXPECT_FLOAT_EQ(pos.z, 0);
    // The total of 1.25 s passes the duration, and the vector must stop exactly at its target.
    tweener.Update(0.75, 0.75);
    EXPECT_EQ(pos, vec3(3, 4, 2));
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace gr
