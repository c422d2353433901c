// Slow motion: a kill or a wall break lowers the global time scale for a
// number of real seconds, then sets it back to 1; the last write wins.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;

namespace {

class SlowMotionTest : public SpineFixture {
protected:
    double Real() { return engine.clock().realtimeSinceStartup(); }
    double Game() { return engine.clock().time(); }
    float Scale() { return engine.clock().timeScale(); }
};

struct SlowCase {
    const char* name;
    bool direct;       // a kill starts the sequence itself; a wall break asks through ShowSlowMotion
    float timedScale;  // the scale during the slow motion
    float seconds;     // how long it lasts, real seconds
    double dt;         // real seconds per frame
};

void PrintTo(const SlowCase& c, std::ostream* os) { *os << c.name; }

class SlowMotionCaseTest : public SlowMotionTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowMotionCaseTest, TheScaleHoldsForTheRealSecondsThenReturnsToOne) {
    const SlowCase& c = GetParam();
    StartGameScene();
    Frames(1);
    if (c.direct) {
        gm().StartSlowMotionRequest(c.seconds, c.timedScale);
    } else {
        gm().timedScale = c.timedScale;
        gm().slowMotionTime = c.seconds;
        gm().ShowSlowMotion();
    }
    EXPECT_FLOAT_EQ(Scale(), c.timedScale);  // at once

    const double realStart = Real(), gameStart = Game();
    double gameDuring = -1;
    while (Real() - realStart < c.seconds + 0.5) {
        Frames(1, c.dt);
        const double real = Real() - realStart;
        if (real < c.seconds - 1e-6) {
            EXPECT_FLOAT_EQ(Scale(), c.timedScale) << real;
        } else {
            if (gameDuring < 0) gameDuring = Game() - gameStart;
            EXPECT_FLOAT_EQ(Scale(), 1) << real;
        }
    }
    // The game ran at the lowered scale for the whole slow motion.
    EXPECT_NEAR(gameDuring, c.timedScale * c.seconds, c.dt * (1 - c.timedScale) + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlowMotionCaseTest,
    ::testing::Values(SlowCase{"QuarterSpeedForHalfASecond", false, 0.25f, 0.5f, 0.125},
                      SlowCase{"QuarterSpeedAtSixtyFrames", false, 0.25f, 0.5f, 1.0 / 60},
                      SlowCase{"DefaultsKeepFullSpeed", false, 1, 1, 1.0 / 60},
                      SlowCase{"AKillPassesDurationThenScale", true, 0.5f, 0.3f, 0.05}),
    [](const ::testing::TestParamInfo<SlowCase>& p) { return std::string(p.param.name); });

TEST_F(SlowMotionTest, ASecondRequestDoesNotLengthenTheFirst) {
    StartGameScene();
    Frames(1);
    gm().timedScale = 0.3f;
    gm().slowMotionTime = 0.5f;
    const double start = Real();
    gm().ShowSlowMotion();
    Frames(4, 0.05);
    gm().ShowSlowMotion();  // 0.2 real seconds later
    while (Real() - start < 1.0) {
        Frames(1, 0.05);
        const double real = Real() - start;
        if (real < 0.49) {
            EXPECT_FLOAT_EQ(Scale(), 0.3f) << real;
        } else if (real > 0.51) {
            EXPECT_FLOAT_EQ(Scale(), 1) << real;  // the first one's end; the second one's changes nothing
        }
    }
}

TEST_F(SlowMotionTest, ASlowMotionEndingDuringAnotherWriterEndsThatToo) {
    StartGameScene();
    Frames(1);
    gm().StartSlowMotionRequest(0.5f, 0.25f);
    Frames(2, 0.1);
    engine.clock().SetTimeScale(0.1f);  // as the final punch's slow motion does
    Frames(2, 0.1);
    EXPECT_FLOAT_EQ(Scale(), 0.1f);
    Frames(1, 0.1);
    EXPECT_FLOAT_EQ(Scale(), 1);
}

TEST_F(SlowMotionTest, TheNextSceneStartsAtFullSpeedWhateverSlowMotionWasRunning) {
    StartGameScene();
    Frames(1);
    gm().StartSlowMotionRequest(5, 0.25f);
    Frames(3);
    ASSERT_FLOAT_EQ(Scale(), 0.25f);
    StartGameScene();  // the old scene goes
    EXPECT_FLOAT_EQ(Scale(), 1);
    Frames(1);
    EXPECT_NEAR(engine.clock().deltaTime(), 1.0 / 60, 1e-9);
}

}  // namespace
