/*
 * Checks the easing functions from three sides: exact numbers, overall shape and names. A table
 * pins single values, then loops over the enum or over hand-picked groups test what those curves
 * share, such as fixed ends, a joined middle and a steady rise. The curves that overshoot or
 * bounce are left out of the steady-rise group, and the back curves get a shape test of their own.
 * The tests share no state, and failure messages in the curve loops use EaseName, whose output the
 * name tests check by parsing it back.
 */
#include "platform/core/Easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gr {
namespace {

// Walks the enum by number, so it relies on the enumerators being consecutive with Linear first
// and InOutBounce last. A curve added after InOutBounce would be skipped by the tests that loop
// over this list.
std::vector<Ease> AllEases() {
    std::vector<Ease> all;
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i)
        all.push_back(static_cast<Ease>(i));
    return all;
}

struct KnownValue {
    Ease ease;
    float t;
    float expected;
};

TEST(EasingTest, KnownValuesAtKnownPoints) {
    // In-out curves are sampled away from the middle so that one half is tested: InOutQuad at 0.25
    // is 2 * 0.0625 = 0.125, and at 0.75 it is 1 - 0.125 = 0.875. OutBounce has four points
    // because it has four pieces, and each point falls into a different one.
    const KnownValue cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.75f, 0.984375f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InOutCirc, 0.25f, 0.0669873f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.25f, 0.0119694f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.9f, 0.988125f},
        {Ease::OutBounce, 0.95f, 0.9845313f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOneAndClampsOutside) {
    for (Ease e : AllEases()) {
        // The ends are compared exactly, without a tolerance, so a formula that merely comes near
        // 0 or 1 there fails.
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, 3.0f), 1.0f) << EaseName(e);
        // Close to the ends the curve is close to the end values too (the
        // expo curves jump by 2^-10 there, as the standard equations do).
        EXPECT_NEAR(Evaluate(e, 1e-6f), 0.0f, 2e-3f) << EaseName(e);
        // The tolerance also has to admit the circle curves, which are vertical at one end: a
        // millionth away from it they are already about sqrt(2e-6) = 0.0014 off.
        EXPECT_NEAR(Evaluate(e, 1.0f - 1e-6f), 1.0f, 2e-3f) << EaseName(e);
    }
}

TEST(EasingTest, InOutCurvesJoinAtTheMiddle) {
    const Ease inOut[] = {Ease::InOutQuad,  Ease::InOutCubic, Ease::InOutQuart,   Ease::InOutQuint,
                          Ease::InOutSine,  Ease::InOutExpo,  Ease::InOutCirc,    Ease::InOutBack,
                          Ease::InOutElastic, Ease::InOutBounce};
    for (Ease e : inOut) {
        EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-5f) << EaseName(e);
        // InOutCirc is vertical in the middle, so two points 2e-6 apart differ by about 0.002. The
        // wider tolerance allows that but still catches a gap between the halves.
        EXPECT_NEAR(Evaluate(e, 0.5f - 1e-6f), Evaluate(e, 0.5f + 1e-6f), 5e-3f) << EaseName(e);
    }
}

TEST(EasingTest, PlainCurvesRiseSteadilyInsideTheRange) {
    const Ease plain[] = {Ease::Linear,    Ease::InQuad,    Ease::OutQuad,  Ease::InOutQuad,  Ease::InCubic,
                          Ease::OutCubic,  Ease::InOutCubic, Ease::InQuart, Ease::OutQuart,   Ease::InOutQuart,
                          Ease::InQuint,   Ease::OutQuint,  Ease::InOutQuint, Ease::InSine,   Ease::OutSine,
                          Ease::InOutSine, Ease::InExpo,    Ease::OutExpo,  Ease::InOutExpo,  Ease::InCirc,
                          Ease::OutCirc,   Ease::InOutCirc};
    for (Ease e : plain) {
        // Starting from 0 makes the first sample prove that the curve does not dip below its
        // start.
        float previous = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            float v = Evaluate(e, static_cast<float>(i) / 100.0f);
            EXPECT_GE(v, previous) << EaseName(e) << " at " << static_cast<float>(i) / 100.0f;
            EXPECT_LE(v, 1.0f) << EaseName(e);
            previous = v;
        }
    }
}

TEST(EasingTest, BackCurvesLeaveTheRangeBetweenTheEnds) {
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 1; i < 100; ++i) {
        // The lowest point of inBack lies near t = 0.42, so steps of 0.01 come close enough to see
        // it. OutBack is its mirror image and peaks near 0.58.
        lowest = std::min(lowest, Evaluate(Ease::InBack, static_cast<float>(i) / 100.0f));
        highest = std::max(highest, Evaluate(Ease::OutBack, static_cast<float>(i) / 100.0f));
    }
    EXPECT_LT(lowest, -0.09f);  // the dip of s = 1.70158 reaches about -0.1
    EXPECT_GT(highest, 1.09f);
    // After the dip inBack rises to the end.
    EXPECT_GT(Evaluate(Ease::InBack, 0.9f), Evaluate(Ease::InBack, 0.6f));
    EXPECT_GT(Evaluate(Ease::InBack, 0.9f), 0.5f);
}

TEST(EasingTest, NamesRoundTripForEveryCurve) {
    for (Ease e : AllEases()) {
        // Starts from a curve other than the expected one, so a parse that returned true without
        // writing its result would fail.
        Ease parsed = e == Ease::Linear ? Ease::OutBounce : Ease::Linear;
        ASSERT_TRUE(ParseEase(EaseName(e), parsed)) << EaseName(e);
        EXPECT_EQ(parsed, e) << EaseName(e);
    }
    // The round trip would accept any distinct spellings; these lines pin the actual text.
    EXPECT_STREQ(EaseName(Ease::Linear), "linear");
    EXPECT_STREQ(EaseName(Ease::InOutQuad), "inOutQuad");
    EXPECT_STREQ(EaseName(Ease::OutBack), "outBack");
    EXPECT_STREQ(EaseName(Ease::InElastic), "inElastic");
    EXPECT_STREQ(EaseName(Ease::OutBounce), "outBounce");
}

TEST(EasingTest, UnknownNamesAreRefusedAndLeaveTheResultAlone) {
    for (std::string name : {"", "bogus", "InQuad", "inquad", "outBounce ", "in_quad", "linear2"}) {
        // None of the names tried resembles this curve, so a changed result shows up.
        Ease out = Ease::OutCirc;
        EXPECT_FALSE(ParseEase(name, out)) << '"' << name << '"';
        EXPECT_EQ(out, Ease::OutCirc) << '"' << name << '"';
    }
}

}  // namespace
}  // namespace gr
