// The swinging power meter: spawned still, it swings first towards its lower
// end, turns on each end dropping the overshoot, runs on game time, stops on
// the first tap with the value of the needle drawn in that frame, and reads
// its value from the angle (asymmetric arcs as the formula has it).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "flow/GameClasses.h"
#include "flow/Gamemanager.h"
#include "opponents/Slider3D.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

using namespace gr;

namespace {

// The meter template: a root with Slider3D (arc -60..60, 120 degrees per second)
// and a needle child tilted (10, 20, 0); spawned into a live scene the way the
// showdown spawns it.
class Slider3DTest : public ::testing::Test {
protected:
    Slider3DTest() {
        RegisterGameClasses(registry);
        engine.SetRegistry(&registry);  // the needle reference follows into each copy
        engine.NewScene("Showdown");
        meter = std::make_shared<Template>("Meter");
        SceneObject* needle = meter->CreateObject("Needle");
        needle->transform().SetLocalEulerAngles(vec3(10, 20, 0));
        proto = meter->root().AddComponent<Slider3D>();
        proto->minRotValue = -60;
        proto->maxRotValue = 60;
        proto->speedFac = 120;
        proto->slider = &needle->transform();
    }

    Slider3D& Spawn() {
        SceneObject* o = engine.Instantiate(*meter, vec3(0), quat(1, 0, 0, 0));
        Slider3D* s = o->GetComponent<Slider3D>();
        EXPECT_EQ(s->slider.get(), o->transform().GetChild(0));
        s->slidervalueFixed.AddListener([this](float v) { fired.push_back(v); });
        return *s;
    }

    void Frames(int n, double dt) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    void Tap(double dt) {
        engine.input().Press(vec2(100, 100));
        engine.Frame(dt);
        engine.input().Release(vec2(100, 100));
    }

    Registry registry;
    Engine engine;
    TemplateRef meter;
    Slider3D* proto = nullptr;
    std::vector<float> fired;
};

// Angles compared modulo a full turn.
float TurnDistance(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::fmin(d, 360.0f - d);
}

TEST_F(Slider3DTest, ItIsSpawnedStillWithTheNeedlesTiltAndStartsSwingingOnItsFirstFrame) {
    proto->flag = true;        // authored values the creation resets
    proto->MoveSlider = true;
    Slider3D& s = Spawn();
    EXPECT_FALSE(s.MoveSlider);
    EXPECT_FALSE(s.flag);
    EXPECT_NEAR(s.rotOfSlider.x, 10, 1e-3f);
    EXPECT_NEAR(s.rotOfSlider.y, 20, 1e-3f);
    EXPECT_FALSE(engine.log().Contains("START SLIDER!"));

    engine.Frame(0.125);
    EXPECT_TRUE(s.MoveSlider);
    EXPECT_EQ(engine.log().Count("START SLIDER!"), 1);
    EXPECT_FALSE(engine.log().ContainsWarning("START SLIDER!"));  // a plain line
    EXPECT_EQ(s.rot, -15.0f);  // heading for the lower end
    const vec3 e = s.slider->eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3f);
    EXPECT_NEAR(e.y, 20, 1e-3f);
    EXPECT_LT(TurnDistance(e.z, -15), 1e-3f);
    EXPECT_EQ(s.rotOfSlider.z, -15.0f);
}

TEST_F(Slider3DTest, TheNeedleReachesTheLowerEndInHalfASecondAndTheUpperEndOneSecondLater) {
    Slider3D& s = Spawn();
    const double dt = 1.0 / 60;
    engine.Frame(dt);  // starts and takes its first step
    const double start = engine.clock().time() - dt;
    double lowAt = -1, highAt = -1;
    float last = s.rot;
    for (int i = 0; i < 120 && highAt < 0; ++i) {
        engine.Frame(dt);
        const double t = engine.clock().time() - start;
        if (lowAt < 0) {
            EXPECT_LE(s.rot, last) << t;
            if (s.rot == -60) lowAt = t;
        } else if (s.rot == 60) {
            highAt = t;
        } else if (last != -60) {  // a step landing exactly on the end turns on the next one
            EXPECT_GT(s.rot, last) << t;
        }
        EXPECT_LT(TurnDistance(s.slider->eulerAngles().z, s.rot), 1e-2f);
        last = s.rot;
    }
    EXPECT_NEAR(lowAt, 0.5, dt + 1e-9);
    EXPECT_NEAR(highAt - lowAt, 1.0, 1.5 * dt);  // give or take the frame of the turn
}

TEST_F(Slider3DTest, AStepPastAnEndStopsTheNeedleOnItAndDropsTheOvershoot) {
    proto->rot = -50;
    proto->speedFac = 100;
    Slider3D& s = Spawn();
    engine.Frame(0.25);  // -50 - 25 would be -75
    EXPECT_EQ(s.rot, -60.0f);
    EXPECT_TRUE(s.flag);
    engine.Frame(0.25);
    EXPECT_EQ(s.rot, -35.0f);  // from the end, not from a reflected -45
    Frames(3, 0.25);           // -10, 15, 40
    engine.Frame(0.25);        // 65 would pass the upper end
    EXPECT_EQ(s.rot, 60.0f);
    EXPECT_FALSE(s.flag);
    engine.Frame(0.25);
    EXPECT_EQ(s.rot, 35.0f);
}

TEST_F(Slider3DTest, HalfTheTimeScaleHalvesTheSpeed) {
    Slider3D& s = Spawn();
    engine.clock().SetTimeScale(0.5f);
    Frames(4, 0.125);
    EXPECT_EQ(s.rot, -30.0f);  // 0.25 game seconds at 120 degrees per second
}

// ---------------------------------------------------------------- the tap

struct TapCase {
    const char* name;
    float startRot;
    int framesBeforeTap;  // frames of 0.125 s before the one with the tap
    float value;          // 15 degrees per frame
    float rotAtTap;
};

void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class Slider3DTapTest : public Slider3DTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(Slider3DTapTest, TheFirstTapStopsTheNeedleWithTheValueOfItsPlaceAfterThatFramesStep) {
    const TapCase& c = GetParam();
    proto->rot = c.startRot;
    Slider3D& s = Spawn();
    Frames(c.framesBeforeTap, 0.125);
    Tap(0.125);

    ASSERT_EQ(fired.size(), 1u);
    EXPECT_FLOAT_EQ(fired[0], c.value);
    EXPECT_EQ(s.rot, c.rotAtTap);
    EXPECT_FALSE(s.MoveSlider);

    // The needle stays; later taps change nothing.
    Frames(3, 0.125);
    Tap(0.125);
    Tap(0.125);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(s.rot, c.rotAtTap);
    EXPECT_LT(TurnDistance(s.slider->eulerAngles().z, c.rotAtTap), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Places, Slider3DTapTest,
    ::testing::Values(TapCase{"AtTheLowerEnd", -50, 0, 0, -60},      // -65 is cut to the end
                      TapCase{"AtTheCentre", 15, 0, 1, 0},           // the step lands on 0 before the tap
                      TapCase{"HalfwayDown", 0, 1, 0.5f, -30},
                      // -15, -30, -45, -60 (on the end), -60 (turned), then -45 with the tap
                      TapCase{"OnTheWayBack", 0, 5, 0.25f, -45}),
    [](const ::testing::TestParamInfo<TapCase>& p) { return std::string(p.param.name); });

TEST_F(Slider3DTest, WritingMoveSliderResumesTheSwingForAnotherStop) {
    Slider3D& s = Spawn();
    Tap(0.125);
    ASSERT_EQ(fired.size(), 1u);
    s.MoveSlider = true;
    Frames(1, 0.125);
    EXPECT_EQ(s.rot, -30.0f);
    Tap(0.125);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_FLOAT_EQ(fired[1], 0.25f);  // at -45
}

TEST_F(Slider3DTest, TheStoppedValueGoesToTheEventFirstThenToTheShowdownOnce) {
    Gamemanager* gm = engine.CreateObject("Game")->AddComponent<Gamemanager>();
    float powerSeenByTheEvent = -1;
    Slider3D& s = Spawn();
    s.slidervalueFixed.AddListener([&](float) { powerSeenByTheEvent = gm->finalPunchPower; });
    Frames(1, 0.125);
    Tap(0.125);  // at -30
    Tap(0.125);

    ASSERT_EQ(fired.size(), 1u);
    EXPECT_FLOAT_EQ(fired[0], 0.5f);
    EXPECT_EQ(powerSeenByTheEvent, 0.0f);  // the showdown had not been told yet
    EXPECT_EQ(gm->finalPunchPower, 50.0f);
    EXPECT_EQ(engine.log().Count("*************The Value we got is 0.5"), 1);
}

// ---------------------------------------------------------------- the value

struct ValueCase {
    float minRot, maxRot, rot;
    float value;
    float rotAfter;  // reading clamps the angle into the arc
};

void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.minRot << ".." << c.maxRot << " at " << c.rot;
}

class Slider3DValueTest : public Slider3DTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(Slider3DValueTest, TheValueFollowsTheFormulaAsWritten) {
    const ValueCase& c = GetParam();
    Slider3D& s = Spawn();
    s.MoveSlider = false;
    s.minRotValue = c.minRot;
    s.maxRotValue = c.maxRot;
    s.rot = c.rot;
    EXPECT_FLOAT_EQ(s.Value(), c.value);
    EXPECT_EQ(s.rot, c.rotAfter);
}

INSTANTIATE_TEST_SUITE_P(Arcs, Slider3DValueTest,
                         ::testing::Values(ValueCase{-60, 60, 0, 1, 0}, ValueCase{-60, 60, 60, 0, 60},
                                           ValueCase{-60, 60, -60, 0, -60}, ValueCase{-60, 60, 30, 0.5f, 30},
                                           ValueCase{-60, 60, -90, 0, -60}, ValueCase{-30, 60, 0, 1.25f, 0},
                                           ValueCase{-30, 60, -30, 0.75f, -30}, ValueCase{-30, 60, 60, 0.25f, 60},
                                           ValueCase{-30, 60, 80, 0.25f, 60}));

TEST_F(Slider3DTest, AnArcEndingAtZeroGivesNoValueAndSaysSoOnce) {
    proto->minRotValue = -60;
    proto->maxRotValue = 0;
    Slider3D& s = Spawn();
    Tap(0.125);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], 0.0f);
    EXPECT_FALSE(std::isnan(s.Value()));
    EXPECT_EQ(engine.log().Count("Slider3D \"Meter\" has maxRotValue 0: its value is taken as 0"), 1);
}

}  // namespace
