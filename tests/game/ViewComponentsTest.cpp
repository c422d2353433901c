// The small view components: the size-driven camera mixer, the floating text
// and the billboard that faces the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "hud/CameraMixerSizeBased.h"
#include "hud/FlyingText.h"
#include "hud/LookAtCamera.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraMixer.h"
#include "platform/camera/CameraView.h"
#include "platform/core/Engine.h"
#include "platform/ui/Label.h"

using namespace gr;

namespace {

// Runs the view components inside a real engine and checks their results after whole frames. The
// fixture opens an in-memory store and creates a scene, and each scene test adds its objects
// before starting it. The mixer tests share StartMixer, then change fields or the driver's scale
// and read the weights after a frame. The one exception is the OnValidate test, which uses a bare
// component with no scene.
class ViewComponentsTest : public ::testing::Test {
protected:
    ViewComponentsTest() {
        engine.store().OpenInMemory();
        scene = &engine.NewScene("Views", false);
    }

    // A mixing view with its two child views, and a driver object; the mixer component is
    // set to 1..3 and started with the scene.
    CameraMixerSizeBased& StartMixer(bool withMixer) {
        SceneObject* mixObject = scene->CreateObject("Mix");
        mixer = mixObject->AddComponent<CameraMixer>();
        scene->CreateObject("Close", &mixObject->transform())->AddComponent<CameraView>();
        scene->CreateObject("Far", &mixObject->transform())->AddComponent<CameraView>();
        driver = scene->CreateObject("Runner");
        auto* sized = scene->CreateObject("Sizer")->AddComponent<CameraMixerSizeBased>();
        sized->minSize = 1;
        sized->maxSize = 3;
        sized->m_object = driver;
        // Without this link the mixer object still exists, so a test can check that its weights
        // stay untouched.
        if (withMixer) sized->miximgCamera = mixer;
        engine.StartScene(*scene);
        return *sized;
    }

    // Counts matching log lines, repeats included, so a result of 1 also shows that a warning was
    // not logged again on later frames.
    int Warnings(const std::string& piece) {
        int n = 0;
        for (const auto& line : engine.log().lines())
            if (line.kind == LogLine::Kind::Warning && line.text.find(piece) != std::string::npos) ++n;
        return n;
    }

    Engine engine;
    // These pointers stay null until the constructor or StartMixer fills them; the fixture never
    // deletes what they point to.
    Scene* scene = nullptr;
    CameraMixer* mixer = nullptr;
    SceneObject* driver = nullptr;
};

// One row of the mixer table. Over the range 1..3 the second weight is (size - 1) / 2 and the
// first is the rest: size 2.5 gives 0.75 and 0.25.
struct MixCase {
    const char* name;
    bool useObject;
    float scaleX;      // the driver's local scale x
    float size;        // m_size as authored
    // The value m_size holds after the frame, since the component writes the clamped size back.
    float wantSize;
    float wantFirst, wantSecond;
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of raw
// bytes.
void PrintTo(const MixCase& c, std::ostream* os) { *os << c.name; }

class MixerCaseTest : public ViewComponentsTest, public ::testing::WithParamInterface<MixCase> {};

TEST_P(MixerCaseTest, TheSizeIsClampedAndWeightsTheTwoViews) {
    const MixCase& c = GetParam();
    CameraMixerSizeBased& sized = StartMixer(true);
    sized.useObjectReference = c.useObject;
    sized.m_size = c.size;
    // y and z lie above maxSize, so reading either by mistake would clamp to 3 and fail the
    // halfway case.
    driver->transform().SetLocalScale(vec3(c.scaleX, 7, 7));  // only x counts
    engine.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(sized.m_size, c.wantSize);
    EXPECT_FLOAT_EQ(mixer->Weight(0), c.wantFirst);
    EXPECT_FLOAT_EQ(mixer->Weight(1), c.wantSecond);
}

// The last two rows give the driver a scale that would lead to another size: 5 would clamp to 3
// instead of 2.5, and 2 would stay 2 instead of 3.
INSTANTIATE_TEST_SUITE_P(Cases, MixerCaseTest,
                         ::testing::Values(MixCase{"HalfwayWeighsBothAlike", true, 2, 0, 2, 0.5f, 0.5f},
                                           MixCase{"BelowTheRangeIsTheFirstView", true, 0.5f, 0, 1, 1, 0},
                                           MixCase{"AboveTheRangeIsTheSecondView", true, 5, 0, 3, 0, 1},
                                           MixCase{"ASizeSetFromOutside", false, 5, 2.5f, 2.5f, 0.25f, 0.75f},
                                           MixCase{"ASizeSetFromOutsideIsClampedToo", false, 2, 9, 3, 0, 1}),
                         [](const ::testing::TestParamInfo<MixCase>& p) { return std::string(p.param.name); });

TEST_F(ViewComponentsTest, TheMixerFollowsTheDriverEveryFrame) {
    CameraMixerSizeBased& sized = StartMixer(true);
    sized.useObjectReference = true;
    driver->transform().SetLocalScale(vec3(1));
    engine.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(mixer->Weight(1), 0);
    // A scale of 2.5 lies three quarters of the way from 1 to 3; weights computed once at the
    // start would still be 1 and 0 here.
    driver->transform().SetLocalScale(vec3(2.5f));
    engine.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(mixer->Weight(0), 0.25f);
    EXPECT_FLOAT_EQ(mixer->Weight(1), 0.75f);
}

TEST_F(ViewComponentsTest, WithoutAMixingViewTheSizeIsNeitherReadNorClamped) {
    CameraMixerSizeBased& sized = StartMixer(false);
    sized.useObjectReference = true;
    // 7 is outside 1..3 and differs from the driver's 2, so reading the driver would leave 2 and
    // clamping would leave 3.
    sized.m_size = 7;
    driver->transform().SetLocalScale(vec3(2));
    engine.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(sized.m_size, 7);
    EXPECT_FLOAT_EQ(mixer->Weight(0), 0.5f);  // as authored
    EXPECT_FLOAT_EQ(mixer->Weight(1), 0.5f);
}

TEST_F(ViewComponentsTest, AnEmptyRangeLeavesTheWeightsAndSaysSoOnce) {
    CameraMixerSizeBased& sized = StartMixer(true);
    sized.maxSize = 1;  // equal to minSize: no weight is defined
    sized.useObjectReference = true;
    driver->transform().SetLocalScale(vec3(2));
    // Several frames are run because a warning repeated each frame would be counted five times
    // below.
    for (int i = 0; i < 5; ++i) engine.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(mixer->Weight(0), 0.5f);
    EXPECT_FLOAT_EQ(mixer->Weight(1), 0.5f);
    EXPECT_FALSE(std::isnan(sized.m_size));
    EXPECT_EQ(Warnings("must be greater than minSize"), 1);
}

// OnValidate is called directly, with no owner object, engine or frame, so it must work from the
// component's own fields.
TEST_F(ViewComponentsTest, EditingTheFieldsClampsTheSizeAtOnceEvenOutsideAScene) {
    CameraMixerSizeBased loose;  // as the editor holds it
    loose.minSize = 1;
    loose.maxSize = 3;
    loose.m_size = 9;
    loose.OnValidate();
    EXPECT_FLOAT_EQ(loose.m_size, 3);
    loose.m_size = -4;
    loose.OnValidate();
    EXPECT_FLOAT_EQ(loose.m_size, 1);
    // The range is now 1..0, with its ends reversed. Clamping to it has no meaningful result, so 9
    // must survive.
    loose.maxSize = 0;  // an unusable range changes nothing
    loose.m_size = 9;
    loose.OnValidate();
    EXPECT_FLOAT_EQ(loose.m_size, 9);
}

TEST_F(ViewComponentsTest, AFlyingTextShowsItsTextAndGoesWithItsChildren) {
    SceneObject* root = scene->CreateObject("LevelChange");
    auto* text = root->AddComponent<FlyingText>();
    SceneObject* labelObject = scene->CreateObject("Label", &root->transform());
    text->textLabel = labelObject->AddComponent<Label>();
    SceneObject* glow = scene->CreateObject("Glow", &labelObject->transform());
    engine.StartScene(*scene);
    text->UpdateLabel("+3");
    EXPECT_EQ(labelObject->GetComponent<Label>()->text, "+3");

    // The references are taken before the destruction because the raw pointers cannot be tested
    // afterwards; a Ref turns false once its object is gone. The glow is a grandchild, which shows
    // that the whole subtree goes.
    Ref<SceneObject> rootRef(root), labelRef(labelObject), glowRef(glow);
    text->DestroyObject();
    engine.Frame(1.0 / 60);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(labelRef);
    EXPECT_FALSE(glowRef);
}

TEST_F(ViewComponentsTest, ABillboardTurnsItsForwardToTheCameraWithoutRoll) {
    SceneObject* camObject = scene->CreateObject("MainCamera");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<Camera>();
    camObject->transform().SetPosition(vec3(3, 4, 10));
    SceneObject* badge = scene->CreateObject("Badge");
    badge->transform().SetPosition(vec3(1, 0, 0));
    badge->AddComponent<LookAtCamera>();
    engine.StartScene(*scene);
    engine.Frame(1.0 / 60);
    // Camera position minus badge position: (3, 4, 10) - (1, 0, 0). The forward axis points
    // towards the camera, not away from it.
    const vec3 want = glm::normalize(vec3(2, 4, 10));
    EXPECT_LT(glm::distance(badge->transform().forward(), want), 1e-4f);
    EXPECT_NEAR(badge->transform().right().y, 0, 1e-5);  // world up: no roll
    // A level right axis also fits an upside-down badge, so the up axis is checked too.
    EXPECT_GT(badge->transform().up().y, 0);

    camObject->transform().SetPosition(vec3(-5, 0, 0));  // the camera moves: the badge follows
    engine.Frame(1.0 / 60);
    // From the badge at x = 1 to the camera at x = -5 the offset is (-6, 0, 0), which normalizes
    // to (-1, 0, 0).
    EXPECT_LT(glm::distance(badge->transform().forward(), vec3(-1, 0, 0)), 1e-4f);
}

TEST_F(ViewComponentsTest, ABillboardWithoutACameraSaysSoAndKeepsItsRotation) {
    SceneObject* badge = scene->CreateObject("Badge");
    // A starting turn other than identity makes a reset of the rotation visible, not just a wrong
    // turn.
    badge->transform().SetEulerAngles(vec3(0, 30, 0));
    const quat before = badge->transform().rotation();
    badge->AddComponent<LookAtCamera>();
    engine.StartScene(*scene);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(badge->transform().rotation(), before);
    EXPECT_EQ(Warnings("no main camera"), 1);
}

}  // namespace
