// Cameras, views and the blending brain.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraMixer.h"
#include "platform/camera/CameraView.h"
#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"

using namespace gr;

namespace {

// A fixed screen size makes the expected pixels computable: the centre is (400, 300) and the width
// to height ratio is 4 to 3.
EngineConfig Screen800x600() {
    EngineConfig c;
    c.screenSize = vec2(800, 600);
    return c;
}

void ExpectNear(vec3 a, vec3 b, const std::string& what, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST(CameraProjection, WorldPointsProjectToPixelsWithTheirDepth) {
    Engine engine(Screen800x600());
    engine.store().OpenInMemory();
    engine.NewScene("cam");
    SceneObject* o = engine.CreateObject("Main Camera");
    auto* cam = o->AddComponent<Camera>();
    // About 5.77. A point this far up at depth 10 lies on the top edge, 300 pixels from the
    // centre. The same distance to the right is also 300 pixels, so x becomes 400 + 300 = 700,
    // inside the right edge at 800.
    float h = std::tan(glm::radians(30.0f)) * 10;  // half the view height at depth 10 (fov 60)
    // Screen y grows upwards and screen z is the depth along the view direction. It is negative
    // behind the camera, where a point can still fall on the centre pixel, so callers must look at
    // z as well.
    struct Case {
        const char* name;
        vec3 position, euler, world, screen;
    } cases[] = {
        {"straight ahead", vec3(0), vec3(0), vec3(0, 0, 10), vec3(400, 300, 10)},
        {"top edge", vec3(0), vec3(0), vec3(0, h, 10), vec3(400, 600, 10)},
        {"right is right", vec3(0), vec3(0), vec3(h, 0, 10), vec3(700, 300, 10)},
        {"moved camera", vec3(5, 1, -2), vec3(0), vec3(5, 1, 8), vec3(400, 300, 10)},
        {"yawed to +x", vec3(0), vec3(0, 90, 0), vec3(4, 0, 0), vec3(400, 300, 4)},
        {"pitched down", vec3(0, 10, 0), vec3(90, 0, 0), vec3(0, 0, 0), vec3(400, 300, 10)},
        {"behind", vec3(0), vec3(0), vec3(0, 0, -3), vec3(400, 300, -3)},
    };
    for (auto& c : cases) {
        o->transform().SetPosition(c.position);
        o->transform().SetEulerAngles(c.euler);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, c.name);
        // Drawing with the view and projection matrices lands on the same pixel.
        if (c.screen.z > 0) {
            // After the projection w holds the depth. Dividing by it gives -1..1, which is scaled
            // to 0..1 and then to pixels. Points behind the camera are left out because their w is
            // not positive.
            glm::vec4 clip = cam->ProjectionMatrix() * cam->ViewMatrix() * glm::vec4(c.world, 1);
            vec2 pixel = (vec2(clip) / clip.w * 0.5f + 0.5f) * vec2(800, 600);
            EXPECT_NEAR(pixel.x, c.screen.x, 1e-2) << c.name;
            EXPECT_NEAR(pixel.y, c.screen.y, 1e-2) << c.name;
            EXPECT_NEAR(clip.w, c.screen.z, 1e-3) << c.name;
        }
    }
}

TEST(CameraProjection, TheMainCameraIsTheFirstActiveOneTaggedMainCamera) {
    Engine engine(Screen800x600());
    engine.store().OpenInMemory();
    Scene& scene = engine.NewScene("cam");
    engine.CreateObject("Untagged")->AddComponent<Camera>();
    SceneObject* off = engine.CreateObject("Off");
    off->SetTag("MainCamera");
    off->AddComponent<Camera>();
    off->SetActive(false);
    // One camera lacks the tag and the other is inactive, so neither qualifies and the result is
    // null.
    EXPECT_EQ(Camera::Main(scene), nullptr);
    SceneObject* main = engine.CreateObject("Main");
    main->SetTag("MainCamera");
    auto* cam = main->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(scene), cam);
    // Off was created before Main, so it takes over once active: creation order decides, not the
    // order of activation.
    off->SetActive(true);
    EXPECT_EQ(Camera::Main(scene), off->GetComponent<Camera>());
}

// The two views stand at x = 0 and x = 10, so the camera's x alone tells how far a blend has come.
// Both start switched off; each test decides which one goes live first and when.
class BrainTest : public ::testing::Test {
protected:
    BrainTest() : engine(Screen800x600()) {
        engine.store().OpenInMemory();
        engine.NewScene("views");
        camera = engine.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        brain = camera->AddComponent<CameraBrain>();
        a = View("A", vec3(0, 0, 0), false);
        b = View("B", vec3(10, 0, 0), false);
    }
    CameraView* View(const std::string& name, vec3 position, bool on = true, Transform* parent = nullptr) {
        SceneObject* o = engine.CreateObject(name, parent);
        o->transform().SetPosition(position);
        auto* v = o->AddComponent<CameraView>();
        o->SetActive(on);
        return v;
    }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // Frames until the blend is over; returns how many ran while blending.
    int FramesWhileBlending(int limit = 1000) {
        int n = 0;
        // The limit keeps a blend that never ends from hanging the test; the count then fails the
        // caller's comparison.
        while (brain->IsBlending() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }
    float CameraX() const { return camera->transform().position().x; }
    Engine engine;
    SceneObject* camera = nullptr;
    CameraBrain* brain = nullptr;
    CameraView* a = nullptr;
    CameraView* b = nullptr;
};

TEST_F(BrainTest, TheFirstViewIsACutAndASwitchBlendsForTheBlendTimeOnRealTime) {
    a->object().SetActive(true);
    Frames(1);
    EXPECT_EQ(brain->liveView(), a);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_FLOAT_EQ(CameraX(), 0);
    // Time scale 0 is the hardest case: the game stands still, and the blend must still finish in
    // the same number of frames.
    struct Case {
        float timeScale;
    } cases[] = {{1.0f}, {0.1f}, {0.0f}};
    CameraView* from = a;
    CameraView* to = b;
    for (auto& c : cases) {
        engine.clock().SetTimeScale(c.timeScale);
        from->object().SetActive(false);
        to->object().SetActive(true);
        EXPECT_FALSE(brain->IsBlending());  // the brain acts at step 7
        // This frame only starts the blend, with the camera still at the old view. The next 60
        // frames move it, so 30 of them bring it well away from both ends.
        Frames(1);
        EXPECT_TRUE(brain->IsBlending()) << c.timeScale;
        EXPECT_EQ(brain->liveView(), to);
        Frames(30);
        float x = CameraX();
        EXPECT_GT(std::abs(x - from->transform().position().x), 0.5f) << c.timeScale;
        EXPECT_GT(std::abs(x - to->transform().position().x), 0.5f) << c.timeScale;
        // One second of 60 frames in all, whatever the time scale.
        EXPECT_EQ(30 + FramesWhileBlending(), 60) << c.timeScale;
        EXPECT_FLOAT_EQ(CameraX(), to->transform().position().x);
        // The next case blends the other way, starting from the view the camera has just reached.
        std::swap(from, to);
    }
}

// Switches views the way the win view does: switch, end of frame, wait out the blend.
class Switcher : public Component {
    GR_COMPONENT(Switcher, 0)
public:
    CameraBrain* brain = nullptr;
    bool blendingAtEndOfFrame = false;
    long switchedAt = -1, blendOverAt = -1;
    Sequence Switch(CameraView* from, CameraView* to) {
        from->object().SetActive(false);
        to->object().SetActive(true);
        switchedAt = clock().frameCount();
        // The brain acts late in the frame, so asking straight after the switch would still say no
        // blend. Waiting for the end of the frame lets it notice the change first.
        co_await EndOfFrame();
        blendingAtEndOfFrame = brain->IsBlending();
        co_await While([this] { return brain->IsBlending(); });
        blendOverAt = clock().frameCount();
    }
};

TEST_F(BrainTest, ASwitchIsBlendingByTheEndOfItsFrameAndUntilTheBlendTimeHasPassed) {
    a->object().SetActive(true);
    auto* s = engine.CreateObject("Switcher")->AddComponent<Switcher>();
    s->brain = brain;
    brain->defaultBlend = 0.5f;
    Frames(1);
    s->StartSequence(s->Switch(a, b));
    // The switch takes 32 frames until the wait sees the end, so 40 leave some to spare.
    Frames(40);
    EXPECT_TRUE(s->blendingAtEndOfFrame);
    // Switched between frames: the blend runs from step 7 of the next frame
    // for 30 frames of 1/60 s, and the wait (step 5) sees it over one frame later.
    EXPECT_EQ(s->blendOverAt - s->switchedAt, 1 + 30 + 1);
    EXPECT_FLOAT_EQ(CameraX(), 10);
}

TEST_F(BrainTest, WithZeroBlendTheSwitchIsACut) {
    brain->defaultBlend = 0;
    a->object().SetActive(true);
    // View A must go live first. Without this frame B would be the first view, which is a cut
    // whatever the blend time.
    Frames(1);
    a->object().SetActive(false);
    b->object().SetActive(true);
    Frames(1);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_FLOAT_EQ(CameraX(), 10);
}

TEST_F(BrainTest, SwitchingBackMidBlendBlendsFromWhereTheCameraIs) {
    a->object().SetActive(true);
    Frames(1);
    a->object().SetActive(false);
    b->object().SetActive(true);
    // One frame starts the blend and 30 of its 60 follow, so the camera is about half way.
    Frames(31);
    float mid = CameraX();
    ASSERT_GT(mid, 1);
    ASSERT_LT(mid, 9);
    b->object().SetActive(false);
    a->object().SetActive(true);
    Frames(1);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->liveView(), a);
    // The new blend starts from the camera's present position and not from view B; starting at B
    // would show as a jump to 10.
    EXPECT_FLOAT_EQ(CameraX(), mid);  // no jump
    Frames(1);
    EXPECT_LT(CameraX(), mid);
    // The way back takes the full blend time again, not just the part already covered. The 1 is
    // the frame run just above.
    EXPECT_EQ(1 + FramesWhileBlending(), 60);
    EXPECT_FLOAT_EQ(CameraX(), 0);
}

TEST_F(BrainTest, SwitchingTheLiveViewOffBlendsToTheNewestRemainingView) {
    CameraView* c = View("C", vec3(-10, 0, 0), false);
    a->object().SetActive(true);
    Frames(1);
    // Both come on between the same two frames, so the order of these two calls alone decides
    // which is newest. View A stays active underneath.
    b->object().SetActive(true);
    c->object().SetActive(true);
    Frames(1);
    EXPECT_EQ(brain->liveView(), c);  // the most recently enabled
    FramesWhileBlending();
    // Disabling the component takes a view out just as deactivating its object does. B was enabled
    // after A, so it is next.
    c->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(brain->liveView(), b);
    EXPECT_TRUE(brain->IsBlending());
    FramesWhileBlending();
    EXPECT_FLOAT_EQ(CameraX(), 10);
    // With no view left the camera stays.
    b->object().SetActive(false);
    a->object().SetActive(false);
    Frames(1);
    EXPECT_EQ(brain->liveView(), nullptr);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_FLOAT_EQ(CameraX(), 10);
}

TEST_F(BrainTest, AHigherPriorityWinsOverANewerView) {
    // Set before A goes live; B keeps the default priority, which is lower, so being newer does
    // not help it.
    a->priority = 5;
    a->object().SetActive(true);
    Frames(1);
    b->object().SetActive(true);
    Frames(1);
    EXPECT_EQ(brain->liveView(), a);
    EXPECT_FALSE(brain->IsBlending());
}

TEST_F(BrainTest, TheLiveViewIsFollowedEveryFrame) {
    SceneObject* runner = engine.CreateObject("Runner");
    a->follow = Ref<Transform>(&runner->transform());
    a->followOffset = vec3(0, 3, -6);
    a->lookAt = Ref<Transform>(&runner->transform());
    a->object().SetActive(true);
    Frames(1);
    runner->transform().SetPosition(vec3(0, 0, 20));
    // One frame is enough, without lag: the runner's (0, 0, 20) plus the offset (0, 3, -6) gives
    // (0, 3, 14). From there the runner lies in the direction (0, -3, 6).
    Frames(1);
    ExpectNear(camera->transform().position(), vec3(0, 3, 14), "follows");
    vec3 forward = camera->transform().forward();
    ExpectNear(forward, glm::normalize(vec3(0, -3, 6)), "looks at the runner");
}

TEST_F(BrainTest, ABrainStartingAfterItsViewsCollectsThem) {
    Scene& s = engine.NewScene("later", false);
    SceneObject* view = s.CreateObject("View");
    view->transform().SetPosition(vec3(7, 0, 0));
    // The view exists before the brain does and before the scene is started, so the brain has to
    // find it by itself and cannot rely on being told when a view comes on.
    auto* v = view->AddComponent<CameraView>();
    SceneObject* cam = s.CreateObject("Camera");
    auto* late = cam->AddComponent<CameraBrain>();
    engine.StartScene(s);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(late->liveView(), v);
    EXPECT_FLOAT_EQ(cam->transform().position().x, 7);
    view->SetActive(false);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(late->liveView(), nullptr);
}

TEST_F(BrainTest, AMixerWeightsItsFirstTwoChildViews) {
    SceneObject* mixerObject = engine.CreateObject("Mixer");
    auto* mixer = mixerObject->AddComponent<CameraMixer>();
    CameraView* close = View("Close", vec3(0, 2, 0), true, &mixerObject->transform());
    View("Far", vec3(20, 10, 0), true, &mixerObject->transform());
    // Placed far away so that any share it had in the mix would show clearly in the position.
    View("Third", vec3(100, 100, 100), true, &mixerObject->transform());
    close->object().transform().SetEulerAngles(vec3(0, 0, 0));
    // Child 1 is Far, as children keep the order in which they were created.
    mixerObject->transform().GetChild(1)->SetEulerAngles(vec3(0, 90, 0));
    Frames(1);
    // The children are mixed, never live by themselves.
    EXPECT_EQ(brain->liveView(), mixer);
    // The weights are divided by their sum. For 1 and 3 the second view counts for 3/4: x = 20 x
    // 0.75 = 15, y = 2 x 0.25 + 10 x 0.75 = 8, and yaw = 90 x 0.75 = 67.5.
    struct Case {
        float w0, w1;
        vec3 position;
        float yaw;
    } cases[] = {
        {1, 0, {0, 2, 0}, 0}, {0, 1, {20, 10, 0}, 90}, {1, 1, {10, 6, 0}, 45}, {1, 3, {15, 8, 0}, 67.5f},
        {-1, 1, {20, 10, 0}, 90},  // a negative weight counts as 0
    };
    for (auto& c : cases) {
        mixer->SetWeight(0, c.w0);
        mixer->SetWeight(1, c.w1);
        // One frame shows the new mix in full: the mixer stays the live view, so a change of
        // weights starts no blend.
        Frames(1);
        std::string what = std::to_string(c.w0) + "/" + std::to_string(c.w1);
        ExpectNear(camera->transform().position(), c.position, what);
        EXPECT_NEAR(camera->transform().eulerAngles().y, c.yaw, 1e-2) << what;
    }
    // The last case set -1 here, and it reads back as 0. Index 2, the child that is not mixed,
    // also reads as 0.
    EXPECT_FLOAT_EQ(mixer->Weight(0), 0);
    EXPECT_FLOAT_EQ(mixer->Weight(1), 1);
    EXPECT_FLOAT_EQ(mixer->Weight(2), 0);
}

}  // namespace
