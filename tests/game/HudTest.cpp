// The HUD's gem counter after a purchase: every shown value is the counter
// truncated toward zero, down to the saved balance.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;

namespace {

struct CounterCase {
    const char* name;
    int balanceAfter;               // the saved balance once the purchase is paid
    int spent;                      // c
    std::vector<double> frames;     // real seconds of each frame after the call
    std::vector<std::string> shown;  // the counter after each frame
};

void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }

class HudCounterTest : public SpineFixture, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(HudCounterTest, TheCounterShowsTheRunDownTruncatedTowardZero) {
    const CounterCase& c = GetParam();
    StartGameScene();
    Frames(1);
    engine.store().SetInt("gem", c.balanceAfter);
    hud().UpdateGemCount(c.spent);
    std::vector<std::string> shown;
    for (double dt : c.frames) {
        Frames(1, dt);
        shown.push_back(GemLabel());
    }
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HudCounterTest,
    ::testing::Values(
        // 42 - 12 * 0.2208333 / 0.5 = 36.7 shows 36; the end of 0.5 s shows 30.
        CounterCase{"ThirtySixPointSevenShowsThirtySix", 30, 12, {0.2208333, 0.2791667, 0.1}, {"36", "30", "30"}},
        // A negative balance (a store written by hand) counts down with its minus sign:
        // -3.6 shows -3, never -4.
        CounterCase{"NegativeValuesTruncateTowardZero", -5, 2, {0.15, 0.35}, {"-3", "-5"}}),
    [](const ::testing::TestParamInfo<CounterCase>& p) { return std::string(p.param.name); });

}  // namespace
