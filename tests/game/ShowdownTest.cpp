// The end-of-run showdown: the blend to the boss view, the level comparison
// (a weaker runner is struck down after a real-time pause), the power phase
// (the swinging meter or the tap-to-charge bar, whose releases count only on
// a tick), the punch power and the reward multiplier with their rounding, the
// boss carried along the multiplier walls, and the win with its reward burst.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "opponents/Enemy.h"
#include "opponents/FinalWall.h"
#include "opponents/Ragdoll.h"
#include "opponents/Slider3D.h"
#include "opponents/Wall.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraView.h"
#include "platform/paths/PathCreator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "runner/SubCharater.h"
#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;

namespace {

constexpr double kStep = 0.02;  // one frame, one physics step
const Color kRunnerBadge{0, 0, 1, 1};
const Color kBossBadge{1, 0, 0, 1};

std::shared_ptr<AnimatorController> Moves(bool punchLands) {
    auto c = std::make_shared<AnimatorController>();
    using P = AnimatorParameterType;
    c->parameters = {{"MOVE", P::Bool, 0},   {"POSE", P::Trigger, 0},     {"ATTACK", P::Trigger, 0},
                     {"DANCE", P::Trigger, 0}, {"DanceFact", P::Float, 0}};
    c->states.push_back(AnimatorState{"Idle", "", AnimationClip{}, 1, true});
    c->states.push_back(AnimatorState{"Victory", "", AnimationClip{}, 1, true});
    if (!punchLands) return c;
    // On "ATTACK" a 0.3 s clip whose hit moment at 0.1 s calls Attack on the form.
    AnimatorState hit{"Punch", "", AnimationClip{}, 1, false};
    hit.motion.length = 0.3f;
    hit.motion.loop = false;
    hit.motion.events.push_back(AnimEvent{0.1f, "Attack", 0});
    c->states.push_back(hit);
    AnimatorTransition go;
    go.from = "Idle";
    go.to = "Punch";
    go.conditions.push_back(AnimatorCondition{"ATTACK", AnimatorConditionMode::If, 0});
    c->transitions.push_back(go);
    return c;
}

// How the boss's form is built.
struct BossSpec {
    int level = 5;
    bool subCharater = true;
};

class ShowdownTest : public SpineFixture {
protected:
    ShowdownTest() {
        engine.SetScreenSize(vec2(800, 600));
        // The runner's forms punch for real, and their badges carry a tint on their first child.
        for (auto& character : roster)
            for (auto& entry : character->levelUpCharater) {
                SceneObject& root = entry.objectToSpawn->root();
                auto* animator = root.AddComponent<Animator>();
                animator->controller = runnerMoves;
                auto* s = root.GetComponent<SubCharater>();
                s->animController = animator;
                s->canvas->transform().GetChild(0)->object().AddComponent<Image>()->color = kRunnerBadge;
            }
        gemImage = std::make_shared<Template>("GemImage");
        gemImage->root().AddComponent<RectTransform>()->sizeDelta = vec2(30, 30);
        gemImage->root().AddComponent<Image>();

        meter = std::make_shared<Template>("Meter");
        SceneObject* needle = meter->CreateObject("Needle");
        auto* m = meter->root().AddComponent<Slider3D>();
        m->minRotValue = -60;
        m->maxRotValue = 60;
        m->speedFac = 120;
        m->slider = &needle->transform();
    }

    // The boss's form: a SubCharater (badge with its tint, head), an animator, a kinematic
    // root body with a blocking box, and a ragdoll whose root (hip) bone carries an arm.
    TemplateRef MakeBossForm(const BossSpec& spec) {
        auto t = std::make_shared<Template>("BossForm");
        SceneObject& root = t->root();
        auto* animator = root.AddComponent<Animator>();
        animator->controller = bossMoves;
        auto* body = root.AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        root.AddComponent<BoxCollider>()->size = vec3(1);
        SceneObject* hips = t->CreateObject("Hips");
        hips->transform().SetLocalPosition(vec3(0, 1, 0));
        auto* hipBody = hips->AddComponent<Rigidbody>();
        hips->AddComponent<SphereCollider>()->radius = 0.2f;
        SceneObject* arm = t->CreateObject("Arm", &hips->transform());
        arm->transform().SetLocalPosition(vec3(0.5f, 0.3f, 0));
        arm->SetTag("Ragdoll");
        arm->AddComponent<Rigidbody>();
        arm->AddComponent<SphereCollider>()->radius = 0.1f;
        root.AddComponent<Ragdoll>()->mainBone = hipBody;
        if (spec.subCharater) {
            auto* s = root.AddComponent<SubCharater>();
            SceneObject* canvas = t->CreateObject("Badge");
            t->CreateObject("Tint", &canvas->transform())->AddComponent<Image>()->color = kBossBadge;
            s->canvas = canvas;
            SceneObject* head = t->CreateObject("Head");
            head->transform().SetLocalPosition(vec3(0, 2.5f, 0));
            s->headBone = &head->transform();
            s->animController = animator;
        }
        return t;
    }

    // Turns the fixture's level 0 into a full showdown: the boss with its form 30 units down the
    // track, the wall row (1.2, 1.4, 1.6 at z 40, 50, 60) with its carrier, camera views under a
    // blending brain on the main camera, the tap-to-charge panel, the meter and the gem images.
    void AddShowdownPieces(Scene& s, const BossSpec& spec) {
        auto* g = s.Find("Game")->GetComponent<Gamemanager>();
        SceneObject* camera = s.CreateObject("MainCamera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        auto* brain = camera->AddComponent<CameraBrain>();
        brain->defaultBlend = 1;
        g->mainCamera = brain;

        SceneObject* hudRoot = s.Find("HUD");
        SceneObject* panel = s.CreateObject("GemPanel", &hudRoot->transform());
        panel->AddComponent<RectTransform>();
        SceneObject* spot = s.CreateObject("GemSpot", &hudRoot->transform());
        spot->AddComponent<RectTransform>();
        g->flyingImage = gemImage;
        g->gemPanel = &panel->transform();
        g->gemReferencePosition = &spot->transform();

        SceneObject* tap = s.CreateObject("TapPanel", &hudRoot->transform());
        tap->SetActive(false);
        SceneObject* bar = s.CreateObject("Bar", &tap->transform());
        bar->AddComponent<RectTransform>();
        g->tapToCharageSliderPanel = tap;
        g->tapToCharageSliderBG = bar->AddComponent<Image>();
        g->tapToCharageSliderBG->fillAmount = 0;
        g->tapDelataVal = 0.25f;
        g->reductionRateMul = 0.05f;

        g->slider = meter;
        SceneObject* meterSpot = s.CreateObject("MeterSpot");
        meterSpot->transform().SetPosition(vec3(0, 3, 28));
        g->sliderSpawnPosition = &meterSpot->transform();

        Level& lvl = *g->levels[0];
        for (const char* name : {"MainCam", "StartCam", "MenuCam", "FailCam", "EnemyCam", "WinCam", "WallCam"})
            lvl.transform().Find(name)->object().AddComponent<CameraView>();

        Enemy* boss = lvl.mainEnemy->GetComponent<Enemy>();
        boss->playerLevel = spec.level;
        boss->isFinalEnemy = true;
        LevelUpData entry;
        entry.id = spec.level;
        entry.objectToSpawn = MakeBossForm(spec);
        entry.scale = 1;
        boss->levelUpCharater.push_back(entry);
        lvl.mainEnemy->transform().SetLocalPosition(vec3(0, 0, 30));

        SceneObject* row = lvl.finalWallObject.get();
        auto* fw = row->GetComponent<FinalWall>();
        const float muls[] = {1.2f, 1.4f, 1.6f};
        for (int i = 0; i < 3; ++i) {
            SceneObject* w = s.CreateObject("Wall" + std::to_string(i), &row->transform());
            w->transform().SetLocalPosition(vec3(0, 0, 40.0f + 10.0f * static_cast<float>(i)));
            auto* wall = w->AddComponent<Wall>();
            wall->label = s.CreateObject("Label", &w->transform())->AddComponent<Label>();
            fw->walls.push_back(WallData{muls[i], Color{0, 1, 0, 1}, w});
        }
        SceneObject* holder = s.CreateObject("Holder", &row->transform());
        holder->SetActive(false);
        fw->mainObjectHolder = &holder->transform();

        Runner(s).playerDead.AddListener([g] { g->GameFail(); });
    }

    CharaterUpgradeSystem& Runner(Scene& s) {
        return *s.Find("Levels/Level0/Runner")->GetComponent<CharaterUpgradeSystem>();
    }

    // The game scene with the runner at level `runnerLevel` facing a boss of `spec`, the run
    // started; `prepare` adds to the scene before it starts.
    void Start(int runnerLevel, BossSpec spec = {}, const std::function<void(Scene&)>& prepare = {}) {
        engine.store().SetInt("bruiser", runnerLevel - 1);
        Scene& s = engine.NewScene("Game", false);
        BuildGame(s);
        AddShowdownPieces(s, spec);
        if (prepare) prepare(s);
        engine.StartScene(s);
        Frame();
        gm().GameStart();
        Frame();
        ASSERT_EQ(runner().playerLevel, runnerLevel);
        ASSERT_EQ(Boss().playerLevel, spec.level);
    }

    void Frame() { engine.Frame(kStep); }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(std::lround(s / kStep)); ++i) Frame();
    }
    // Runs frames until `done` holds, at most `limit` real seconds; true when it came.
    bool RunUntil(const std::function<bool()>& done, double limit) {
        for (int i = 0; i < static_cast<int>(limit / kStep); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // Presses the primary pointer before the next frame and releases it before the one after.
    void Tap() {
        engine.input().Press(vec2(400, 300));
        Frame();
        engine.input().Release(vec2(400, 300));
        Frame();
    }

    Level& Lvl() { return *gm().level; }
    Enemy& Boss() { return *Lvl().mainEnemy->GetComponent<Enemy>(); }
    SceneObject& BossForm() { return Lvl().mainEnemy->transform().GetChild(0)->object(); }
    Ragdoll& BossRagdoll() { return *BossForm().GetComponent<Ragdoll>(); }
    Rigidbody& RootBone() { return *BossRagdoll().mainBone; }
    FinalWall& Row() { return *Lvl().finalWallObject->GetComponent<FinalWall>(); }
    bool Active(const char* view) { return View(view).activeSelf(); }
    int Saved(const char* key) { return engine.store().GetInt(key, 0); }
    int Count(const char* kind) { return engine.journal().Count(kind); }
    bool WinPanelShown() { return hud().gameWinPanel->activeSelf(); }
    bool HasWarningStartingWith(const std::string& prefix) {
        for (const LogLine& l : engine.log().lines())
            if (l.kind == LogLine::Kind::Warning && l.text.rfind(prefix, 0) == 0) return true;
        return false;
    }

    // The runner reaches the end; runs until the versus panel is up (the blend is over).
    void ReachEndAndBlend() {
        gm().PlayerReachedEnd();
        ASSERT_TRUE(RunUntil([this] { return hud().vsDisplay->object().activeSelf(); }, 3));
    }
    // Runs until the boss has reached its wall and the win is recorded.
    bool RunToWin() {
        return RunUntil([this] { return Count("win") > 0; }, 40);
    }

    std::shared_ptr<AnimatorController> runnerMoves = Moves(true);
    std::shared_ptr<AnimatorController> bossMoves = Moves(false);
    TemplateRef gemImage, meter;
};

TEST_F(ShowdownTest, ReachingTheEndBlendsToTheBossViewBeforeTheLevelsAreCompared) {
    Start(5);
    gm().PlayerReachedEnd();
    EXPECT_TRUE(gm().isPlayerREachedEnd);
    EXPECT_FALSE(Active("MainCam"));
    EXPECT_TRUE(Active("EnemyCam"));
    // The brain blends for one real second, slow motion or not; the badges stay meanwhile.
    engine.clock().SetTimeScale(0.25f);
    Seconds(0.9);
    EXPECT_TRUE(gm().mainCamera->IsBlending());
    EXPECT_TRUE(runner().currentCanvas->object().activeSelf());
    EXPECT_TRUE(Boss().currentCanvas->object().activeSelf());
    EXPECT_FALSE(Lvl().finalWallObject->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(gm().mainCamera->IsBlending());
    EXPECT_FALSE(runner().currentCanvas->object().activeSelf());
    EXPECT_FALSE(Boss().currentCanvas->object().activeSelf());
    // The versus panel: the two levels, each badge in its character's own colour.
    EXPECT_TRUE(hud().vsDisplay->object().activeSelf());
    EXPECT_EQ(hud().playerLevelLabel->text, "LVL.5");
    EXPECT_EQ(hud().enemyLevelLabel->text, "LVL.5");
    EXPECT_EQ(hud().playerLevelDisplay->transform().GetChild(0)->object().GetComponent<Image>()->color, kRunnerBadge);
    EXPECT_EQ(hud().enemyLevelDisplay->transform().GetChild(0)->object().GetComponent<Image>()->color, kBossBadge);
}

TEST_F(ShowdownTest, EqualLevelsWinThePowerPhaseAndEarnARatioOfOne) {
    Start(5);
    ReachEndAndBlend();
    Frame();
    // The meter stands at its spot, the wall row is live.
    ASSERT_TRUE(gm().currentslider);
    EXPECT_EQ(gm().currentslider->transform().position(), vec3(0, 3, 28));
    EXPECT_TRUE(Lvl().finalWallObject->activeSelf());
    EXPECT_FALSE(gm().tapToCharageSliderPanel->activeSelf());
    Seconds(0.2);
    Tap();
    EXPECT_TRUE(HasWarningStartingWith("*************The Value we got is "));
    EXPECT_GT(gm().finalPunchPower, 0);
    ASSERT_TRUE(RunToWin());
    EXPECT_FLOAT_EQ(gm().currentFinalRatio, 1.0f);
    EXPECT_EQ(Saved("level"), 1);
}

TEST_F(ShowdownTest, ARunnerOneLevelBelowTheBossIsStruckDownAfterTheDelayInRealSeconds) {
    Start(4, BossSpec{5});
    ReachEndAndBlend();
    // The delay is real time: slow motion does not stretch it.
    engine.clock().SetTimeScale(0.1f);
    Seconds(1.9);
    EXPECT_FALSE(runner().isPlayerDead);
    EXPECT_FALSE(Boss().animController->GetBool("ATTACK"));
    Seconds(0.2);
    EXPECT_TRUE(runner().isPlayerDead);
    EXPECT_TRUE(Boss().animController->GetBool("ATTACK"));
    // The loss: fail view and lose panel; no power phase, no wall run, no win.
    EXPECT_EQ(Count("loss"), 1);
    EXPECT_TRUE(Active("FailCam"));
    EXPECT_TRUE(hud().gameLosePanel->activeSelf());
    Seconds(4);
    EXPECT_FALSE(gm().currentslider);
    EXPECT_FALSE(gm().tapToCharageSliderPanel->activeSelf());
    EXPECT_FALSE(Lvl().finalWallObject->activeSelf());
    EXPECT_FALSE(HasWarningStartingWith("*************The Value we got is "));
    EXPECT_EQ(Count("win"), 0);
    EXPECT_EQ(Saved("level"), 0);
}

TEST_F(ShowdownTest, TapToChargeWithoutTapsStopsAtZeroAndEarnsARatioOfOne) {
    Start(15, BossSpec{10}, [](Scene& s) { s.Find("Game")->GetComponent<Gamemanager>()->useTapToChargeSlider = true; });
    ReachEndAndBlend();
    EXPECT_TRUE(gm().tapToCharageSliderPanel->activeSelf());
    EXPECT_FALSE(gm().currentslider);
    // Three game seconds of ticks, stretched by slow motion.
    engine.clock().SetTimeScale(0.5f);
    Seconds(5.8);
    EXPECT_FALSE(HasWarningStartingWith("*************The Value we got is "));
    Seconds(0.4);
    EXPECT_TRUE(engine.log().ContainsWarning("*************The Value we got is 0"));
    EXPECT_EQ(gm().finalPunchPower, 0);
    EXPECT_EQ(gm().tapToCharageSliderBG->fillAmount, 0);
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), gm().finalPunchSlowMotion);
    ASSERT_TRUE(RunToWin());
    EXPECT_FLOAT_EQ(gm().currentFinalRatio, 1.0f);  // a runner 1.5 times the boss, but no power
    EXPECT_FALSE(gm().tapToCharageSliderPanel->activeSelf());
}

// Releases during the tap-to-charge phase, frame by frame from the frame the panel opened
// (frame 0); ticks (three frames of 0.02 game seconds exceed 0.05) complete on frames 4, 7, 10...
struct TapPattern {
    const char* name;
    std::function<void(Input&, int frame)> feed;
    float power;  // the punch power it earns (no drain in these cases)
};

std::ostream& operator<<(std::ostream& os, const TapPattern& p) { return os << p.name; }

class TapToChargeTest : public ShowdownTest, public ::testing::WithParamInterface<TapPattern> {};

TEST_P(TapToChargeTest, OnlyAReleaseOnAFrameWhereATickCompletesCounts) {
    Start(5, BossSpec{5}, [](Scene& s) {
        auto* g = s.Find("Game")->GetComponent<Gamemanager>();
        g->useTapToChargeSlider = true;
        g->tapTimeDelay = 0.05f;
        g->reductionRateMul = 0;
        g->tapChargeTime = 1;
    });
    ReachEndAndBlend();
    ASSERT_TRUE(gm().tapToCharageSliderPanel->activeSelf());
    for (int frame = 1; frame <= 60 && !HasWarningStartingWith("*************The Value"); ++frame) {
        GetParam().feed(engine.input(), frame);
        Frame();
    }
    EXPECT_FLOAT_EQ(gm().finalPunchPower, GetParam().power);
}

bool IsTick(int frame) { return frame >= 4 && (frame - 4) % 3 == 0; }

INSTANTIATE_TEST_SUITE_P(
    Releases, TapToChargeTest,
    ::testing::Values(
        TapPattern{"ReleasesOnTwoTicks",
                   [](Input& in, int f) {
                       if (f == 3 || f == 6) in.Press(vec2(1));
                       if (f == 4 || f == 7) in.Release(vec2(1));
                   },
                   50},
        TapPattern{"ReleasesOnEveryOtherFrame",
                   [](Input& in, int f) {
                       if (IsTick(f)) return;
                       if (IsTick(f + 1))
                           in.Press(vec2(1));
                       else
                           in.Release(vec2(1));
                   },
                   0},
        TapPattern{"HeldDownThroughout",
                   [](Input& in, int f) {
                       if (f == 1) in.Press(vec2(1));
                   },
                   0},
        TapPattern{"ReleasesOnEveryTickPastFull",
                   [](Input& in, int f) {
                       if (IsTick(f + 1)) in.Press(vec2(1));
                       if (IsTick(f)) in.Release(vec2(1));
                   },
                   100}),
    [](const ::testing::TestParamInfo<TapPattern>& p) { return std::string(p.param.name); });

TEST_F(ShowdownTest, TheDrainOfATickWithoutAReleaseShowsOnTheBar) {
    Start(5, BossSpec{5}, [](Scene& s) {
        auto* g = s.Find("Game")->GetComponent<Gamemanager>();
        g->useTapToChargeSlider = true;
        g->tapTimeDelay = 0.05f;
        g->reductionRateMul = 0.1f;
    });
    ReachEndAndBlend();
    Image& bar = *gm().tapToCharageSliderBG;
    for (int f = 1; f <= 3; ++f) Frame();
    engine.input().Press(vec2(1));
    Frame();  // 4: a tick without a release drains (nothing to drain yet)
    EXPECT_EQ(bar.fillAmount, 0);
    Frame();
    Frame();
    engine.input().Release(vec2(1));
    Frame();  // 7: the release counts, 0.25; the bar moves 90 % of the way
    EXPECT_NEAR(bar.fillAmount, 0.225f, 1e-6f);
    Frame();  // 8: no tick: the charge stays, the bar closes in
    EXPECT_NEAR(bar.fillAmount, 0.2475f, 1e-6f);
    Frame();  // 9
    EXPECT_NEAR(bar.fillAmount, 0.24975f, 1e-6f);
    Frame();  // 10: a tick without a release drains 0.1, to 0.15
    EXPECT_NEAR(bar.fillAmount, 0.24975f + 0.9f * (0.15f - 0.24975f), 1e-6f);
}

// The punch power of a stopped value: hundredths, rounded with ties to even.
struct PowerCase {
    float value;
    float power;
};

std::ostream& operator<<(std::ostream& os, const PowerCase& c) { return os << c.value << " -> " << c.power; }

class PunchPowerTest : public ShowdownTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(PunchPowerTest, TheStoppedValueBecomesWholePercentWithTiesToEven) {
    Start(5);
    ReachEndAndBlend();
    gm().SliderStopped(GetParam().value);
    EXPECT_EQ(gm().finalPunchPower, GetParam().power);
}

INSTANTIATE_TEST_SUITE_P(Values, PunchPowerTest,
                         ::testing::Values(PowerCase{0.625f, 62}, PowerCase{0.83f, 83}, PowerCase{0.375f, 38},
                                           PowerCase{0.125f, 12}, PowerCase{1, 100}, PowerCase{0, 0},
                                           PowerCase{1.25f, 125}, PowerCase{0.004f, 0}));

TEST_F(ShowdownTest, SliderStoppedLogsTheValueThrowsThePunchAndSlowsTimeUntilEndSlowmotion) {
    Start(5);
    ReachEndAndBlend();
    Frame();
    Ref<SceneObject> meterObject = gm().currentslider;
    ASSERT_TRUE(meterObject);
    gm().SliderStopped(0.625f);
    EXPECT_TRUE(engine.log().ContainsWarning("*************The Value we got is 0.625"));
    // The punch: boss badge gone, boss body frozen, the runner's attack, the wall view, no meter.
    EXPECT_FALSE(Boss().currentCanvas->object().activeSelf());
    EXPECT_EQ(BossForm().GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_TRUE(runner().animController->GetBool("ATTACK"));
    EXPECT_FALSE(Active("EnemyCam"));
    EXPECT_TRUE(Active("WallCam"));
    EXPECT_FALSE(meterObject->activeSelf());
    EXPECT_FALSE(hud().finalVsPanel->activeSelf());
    // One game second at a tenth of the pace is ten real seconds.
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 0.1f);
    Seconds(9.8);
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 0.1f);
    Seconds(0.4);
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 1.0f);
}

TEST_F(ShowdownTest, HalfPowerWithRunner15AndBoss10EarnsOnePointTwoAndSevenGemsPayEight) {
    Start(15, BossSpec{10});
    ReachEndAndBlend();
    gm().gemCollected = 7;
    gm().SliderStopped(0.5f);
    // The punch lands through the runner's attack clip; the carrier takes the root bone.
    ASSERT_TRUE(RunUntil([this] { return Row().mainObjectHolder->object().activeSelf(); }, 5));
    EXPECT_FLOAT_EQ(gm().currentFinalRatio, 1.2f);
    Transform& holder = *Row().mainObjectHolder;
    EXPECT_EQ(RootBone().transform().parent(), &holder);
    EXPECT_TRUE(BossRagdoll().rbs[1]->useGravity);  // the limbs hang as a ragdoll
    EXPECT_FALSE(RootBone().useGravity);
    EXPECT_TRUE(RootBone().isKinematic);
    EXPECT_EQ(RootBone().constraints, RigidbodyConstraints::FreezeAll);
    // 1.2 is the first wall: one second of flight.
    ASSERT_TRUE(RunToWin());
    EXPECT_NEAR(holder.position().z, Row().walls[0].wall->transform().position().z, 1e-3f);
    EXPECT_TRUE(engine.log().ContainsWarning("7 Gem collected!"));
    EXPECT_TRUE(RootBone().useGravity);
    EXPECT_FALSE(RootBone().isKinematic);
    EXPECT_EQ(RootBone().constraints, RigidbodyConstraints::None);
    // The burst: eight images, each credited when it lands.
    int spawned = 0;
    for (int i = 0; i < 400 && Saved("gem") < 8; ++i) {
        spawned = std::max(spawned, gm().gemPanel->childCount());
        Frame();
    }
    Seconds(4);
    EXPECT_EQ(spawned, 8);
    EXPECT_EQ(Saved("gem"), 8);
    EXPECT_EQ(Count("gem-credited"), 8);
}

TEST_F(ShowdownTest, WithNoGemsCollectedNoRewardFliesAndTheWinViewStillFollows) {
    Start(5);
    ReachEndAndBlend();
    gm().SliderStopped(0.9f);
    ASSERT_TRUE(RunToWin());
    EXPECT_TRUE(engine.log().ContainsWarning("0 Gem collected!"));
    EXPECT_TRUE(RunUntil([this] { return WinPanelShown(); }, 10));
    EXPECT_TRUE(Active("WinCam"));
    EXPECT_EQ(Saved("gem"), 0);
    EXPECT_EQ(Count("gem-credited"), 0);
}

TEST_F(ShowdownTest, TheWholeWinPathFromTheEndOfTheTrackToTheRewardBurst) {
    Start(8, BossSpec{5}, [this](Scene& s) {
        auto* path = s.CreateObject("Track")->AddComponent<PathCreator>();
        path->points = {vec3(0, 0, 0), vec3(0, 0, 3), vec3(0, 0, 6)};
        CharaterUpgradeSystem& r = Runner(s);
        r.pathCreator = path;
        r.endOfPathInstruction = EndOfPathInstruction::Stop;
        auto* g = s.Find("Game")->GetComponent<Gamemanager>();
        r.reachedEnd.AddListener([g] { g->PlayerReachedEnd(); });
    });
    // Two gems on the way.
    gm().AddGem(vec3(0, 1, 2));
    gm().AddGem(vec3(0, 1, 3));
    ASSERT_TRUE(RunUntil([this] { return gm().isPlayerREachedEnd; }, 5));
    EXPECT_TRUE(Active("EnemyCam"));
    // The meter comes after the blend; a tap stops it.
    ASSERT_TRUE(RunUntil([this] { return static_cast<bool>(gm().currentslider); }, 3));
    Seconds(0.3);
    Tap();
    const float power = gm().finalPunchPower;
    EXPECT_GT(power, 0);
    EXPECT_LE(power, 100);
    ASSERT_TRUE(RunToWin());
    // The ratio from the power and 8 against 5, to one decimal.
    const float x = 1.0f + power * (8.0f / 5.0f - 1.0f) / 100.0f;
    EXPECT_FLOAT_EQ(gm().currentFinalRatio, std::nearbyint(10.0f * x) / 10.0f);
    EXPECT_EQ(Saved("level"), 1);
    EXPECT_EQ(Count("win"), 1);
    // The reward burst lands, then the win view and panel.
    const int reward = static_cast<int>(gm().currentFinalRatio * 2.0f);
    ASSERT_TRUE(RunUntil([this] { return WinPanelShown(); }, 15));
    EXPECT_TRUE(Active("WinCam"));
    Seconds(4);
    EXPECT_EQ(Saved("gem"), 2 + reward);
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 1.0f);
    EXPECT_EQ(Saved("level"), 1);  // won once
}

// ---------------------------------------------------------------- mends

TEST_F(ShowdownTest, MeterModeWithoutABossFormComponentFallsBackToTapToCharge) {
    Start(5, BossSpec{5, false});
    ReachEndAndBlend();
    EXPECT_TRUE(engine.log().ContainsWarning(
        "The boss has no form with a SubCharater for the power meter: using the tap-to-charge bar"));
    EXPECT_FALSE(gm().currentslider);
    EXPECT_TRUE(gm().tapToCharageSliderPanel->activeSelf());
    ASSERT_TRUE(RunToWin());  // the run ends
    EXPECT_EQ(gm().finalPunchPower, 0);
    EXPECT_EQ(Saved("level"), 1);
}

TEST_F(ShowdownTest, ABossOfLevelZeroGivesARatioOfOne) {
    Start(5, BossSpec{0});
    ReachEndAndBlend();
    gm().SliderStopped(1);
    ASSERT_TRUE(RunToWin());
    EXPECT_FLOAT_EQ(gm().currentFinalRatio, 1.0f);
    EXPECT_TRUE(engine.log().ContainsWarning("The boss's level is 0: the reward multiplier is 1"));
}

TEST_F(ShowdownTest, ThePunchLandsOnceAndOnlyAfterItWasThrown) {
    Start(5);
    gm().AttackEnemy();  // a stray hit during the run
    EXPECT_FALSE(Row().mainObjectHolder->object().activeSelf());
    ReachEndAndBlend();
    gm().SliderStopped(0.5f);
    ASSERT_TRUE(RunToWin());
    gm().AttackEnemy();  // a second hit of the same punch
    gm().PlayerReachedEnd();  // and a second end of the track
    Seconds(12);
    EXPECT_EQ(Count("win"), 1);
    EXPECT_EQ(Saved("level"), 1);
}

TEST_F(ShowdownTest, AValueThatIsNotANumberThrowsAPunchWithoutPower) {
    Start(15, BossSpec{10});
    ReachEndAndBlend();
    gm().SliderStopped(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(gm().finalPunchPower, 0);
    ASSERT_TRUE(RunToWin());
    EXPECT_FLOAT_EQ(gm().currentFinalRatio, 1.0f);
}

}  // namespace
