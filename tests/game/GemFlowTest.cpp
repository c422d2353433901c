// The gem reward flow: picked-up gems fly from their screen point to the
// counter and are credited when they land; the reward burst after a win
// scatters its images over the upper screen, then the win view and the win
// panel follow; gems still flying when the scene goes are credited once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "collection/CharacterFreeUnlockSystem.h"
#include "collection/CharacterUnlockSystem.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraView.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/Files.h"
#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;
namespace fs = std::filesystem;

namespace {

// Opens the burst's start point to the tests.
struct BurstProbe : Gamemanager {
    using Gamemanager::BurstStart;
};

// One gem image seen from its spawn to its landing.
struct Flight {
    Ref<SceneObject> image;
    vec3 spawnedAt{0};
    long spawnFrame = 0;
    double spawnReal = 0, spawnGame = 0;
    double landGame = -1;  // game time of the frame it vanished in, -1 while flying
    float startDistance = 0;  // from the counter, at the spawn
    float farthest = 0;       // the largest distance from the counter seen in flight
};

class GemFlowTest : public SpineFixture {
protected:
    GemFlowTest() {
        engine.SetScreenSize(vec2(800, 600));
        dir = gr::test::FreshDir("gr-gems");
        storePath = (dir / "progress.db").string();
        engine.store().Open(storePath);

        gemImage = std::make_shared<Template>("GemImage");
        gemImage->root().AddComponent<RectTransform>()->sizeDelta = vec2(30, 30);
        gemImage->root().AddComponent<Image>();
        gemImage->root().transform().SetLocalScale(vec3(3));  // the flow sets 1 on every image

        engine.SetSceneBuilder([this](const std::string&, Scene& into) {
            BuildGame(into);
            AddGemPieces(into);
            return std::string();
        });
    }
    ~GemFlowTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A camera at the origin looking along +z (the scene's main camera, with the blending
    // brain), a gem panel scaled 2 and the counter's spot at (60, 560) under the HUD canvas,
    // and camera views on each level's wall and win views.
    void AddGemPieces(Scene& s) {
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
        panel->transform().SetLocalScale(vec3(2, 2, 1));
        SceneObject* spot = s.CreateObject("GemSpot", &hudRoot->transform());
        auto* spotRect = spot->AddComponent<RectTransform>();
        spotRect->SetAnchors(vec2(0, 1), vec2(0, 1));
        spotRect->SetAnchoredPosition(vec2(60, -40));

        g->flyingImage = gemImage;
        g->gemPanel = &panel->transform();
        g->gemReferencePosition = &spot->transform();
        g->ease = Ease::Linear;

        for (auto& lvl : g->levels) {
            lvl->finalWallCamera->AddComponent<CameraView>();
            lvl->finalWinCamera->AddComponent<CameraView>();
        }
    }

    Gamemanager& StartGemScene() {
        Scene& s = engine.NewScene("Game", false);
        BuildGame(s);
        AddGemPieces(s);
        engine.StartScene(s);
        Frames(1);  // the canvas lays the HUD out
        return gm();
    }

    Transform& Panel() { return *gm().gemPanel; }
    int Balance() { return engine.store().GetInt("gem", 0); }
    // The balance as saved on disk, read through a second store.
    int SavedBalance() {
        SettingsStore other;
        other.Open(storePath);
        return other.GetInt("gem", 0);
    }

    // Runs frames, noting every gem image that appears under the panel and when it vanishes.
    void Watch(std::vector<Flight>& flights, int frames, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) {
            engine.Frame(dt);
            const Clock& c = engine.clock();
            const vec3 counter = gm().gemReferencePosition->position();
            for (Flight& f : flights) {
                if (f.landGame < 0 && !f.image) f.landGame = c.time();
                if (f.image) f.farthest = std::max(f.farthest, glm::distance(f.image->transform().position(), counter));
            }
            for (Transform* t : Panel().children()) {
                bool known = false;
                for (const Flight& f : flights) known = known || f.image.raw() == &t->object();
                if (known) continue;
                const float d = glm::distance(t->position(), counter);
                flights.push_back({&t->object(), t->position(), c.frameCount(), c.realtimeSinceStartup(), c.time(), -1,
                                   d, d});
            }
        }
    }

    fs::path dir;
    std::string storePath;
    TemplateRef gemImage;
};

TEST_F(GemFlowTest, APickedUpGemSpawnsAtItsScreenPointUnderThePanelAtScaleOne) {
    StartGemScene();
    gm().AddGem(vec3(0, 0, 10));  // straight ahead of the camera: the screen centre
    ASSERT_EQ(Panel().childCount(), 1);
    Transform& image = *Panel().GetChild(0);
    EXPECT_NEAR(image.position().x, 400, 1e-3);
    EXPECT_NEAR(image.position().y, 300, 1e-3);
    EXPECT_NEAR(image.position().z, 10, 1e-3);
    EXPECT_EQ(image.localScale(), vec3(1));
    EXPECT_EQ(image.rotation(), quat(1, 0, 0, 0));
    EXPECT_EQ(gm().gemCollected, 1);
    EXPECT_EQ(Balance(), 0);  // not earned before it lands
}

TEST_F(GemFlowTest, AGemFliesToWhereTheCounterStoodWhenItWasPickedUp) {
    StartGemScene();
    const vec3 counter = gm().gemReferencePosition->position();
    ASSERT_NEAR(counter.x, 60, 1e-3);
    ASSERT_NEAR(counter.y, 560, 1e-3);
    gm().AddGem(vec3(0, 0, 10));
    Ref<SceneObject> image(&Panel().GetChild(0)->object());
    // The counter moving afterwards does not move this gem's target.
    gm().gemReferencePosition->object().GetComponent<RectTransform>()->SetAnchoredPosition(vec2(700, -500));
    Frames(30);
    ASSERT_TRUE(image);
    const vec3 halfway = (vec3(400, 300, 10) + counter) * 0.5f;
    EXPECT_LT(glm::distance(image->transform().position(), halfway), 8.0f);  // within one frame's travel
    Frames(29);
    ASSERT_TRUE(image);
    EXPECT_LT(glm::distance(image->transform().position(), counter), 12.0f);
}

TEST_F(GemFlowTest, ThreeGemsInQuickSuccessionFlyAtOnceAndEachLandingIsSavedOnItsOwn) {
    engine.store().SetInt("gem", 5);
    engine.store().Save();
    StartGemScene();
    const long firstPick = engine.clock().frameCount();
    for (int i = 0; i < 3; ++i) {
        gm().AddGem(vec3(static_cast<float>(i), 0, 10));
        Frames(1);
    }
    EXPECT_EQ(Panel().childCount(), 3);
    EXPECT_EQ(gm().gemCollected, 3);
    EXPECT_EQ(Balance(), 5);

    std::vector<long> landingFrames;
    for (int i = 0; i < 120 && landingFrames.size() < 3; ++i) {
        const int before = Balance();
        Frames(1);
        if (Balance() == before) continue;
        EXPECT_EQ(Balance(), before + 1) << "one gem per landing";
        EXPECT_EQ(SavedBalance(), Balance()) << "each landing is saved at once";
        landingFrames.push_back(engine.clock().frameCount());
    }
    ASSERT_EQ(landingFrames.size(), 3u);
    EXPECT_EQ(Balance(), 8);
    // movementTime is 1 game second: 60 frames after each pick-up, one frame apart.
    EXPECT_NEAR(static_cast<double>(landingFrames[0] - firstPick), 60, 1);
    EXPECT_EQ(landingFrames[1], landingFrames[0] + 1);
    EXPECT_EQ(landingFrames[2], landingFrames[1] + 1);
    Frames(1);
    EXPECT_EQ(Panel().childCount(), 0);  // landed images are removed
    EXPECT_EQ(engine.journal().Count("gem-credited"), 3);
}

struct StartCase {
    const char* name;
    vec2 screen;
    vec3 start;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class BurstStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(BurstStartTest, TheBurstStartsAtTheUpperMiddleDividedOnIntegers) {
    const StartCase& c = GetParam();
    EXPECT_EQ(BurstProbe::BurstStart(c.screen), c.start);
}

INSTANTIATE_TEST_SUITE_P(Cases, BurstStartTest,
                         ::testing::Values(StartCase{"Landscape800x600", vec2(800, 600), vec3(400, 450, 10)},
                                           StartCase{"OddSizesTruncate", vec2(801, 601), vec3(400, 451, 10)},
                                           StartCase{"Portrait1080x1920", vec2(1080, 1920), vec3(540, 1440, 10)},
                                           StartCase{"Tiny", vec2(1, 3), vec3(0, 3, 10)}),
                         [](const ::testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

TEST_F(GemFlowTest, ABurstOfEightWalksFromTheUpperMiddleOnRealTimeAndLandsTwoToThreeGameSecondsLater) {
    engine.store().SetInt("gem", 10);
    StartGemScene();
    gm().level->finalWallCamera->SetActive(true);  // the wall run's view, as the showdown leaves it
    Frames(1);
    engine.clock().SetTimeScale(0.5f);  // real-time waits ignore it, the flights stretch
    engine.random().Seed(99);
    const double startReal = engine.clock().realtimeSinceStartup();
    gm().SpawnUIGem(8, vec3(5000, -300, 40));  // the position is not used

    std::vector<Flight> flights;
    Watch(flights, 600);
    ASSERT_EQ(flights.size(), 8u);

    // The first image 2 real seconds after the start, then one per frame.
    EXPECT_GE(flights[0].spawnReal - startReal, 2 - 1e-6);
    EXPECT_LE(flights[0].spawnReal - startReal, 2 + 1.0 / 60 + 1e-6);
    for (size_t k = 1; k < flights.size(); ++k) EXPECT_EQ(flights[k].spawnFrame, flights[k - 1].spawnFrame + 1);

    // A random walk from (400, 450, 10): steps of up to 200 sideways and 100 up or down, then
    // the start delay, drawn in that order for each image.
    Random draws(99);
    vec3 p(400, 450, 10);
    for (size_t k = 0; k < flights.size(); ++k) {
        p.x += draws.Range(-200.0f, 200.0f);
        p.y += draws.Range(-100.0f, 100.0f);
        const float delay = draws.Range(1.0f, 2.0f);
        EXPECT_NEAR(flights[k].spawnedAt.x, p.x, 1e-2) << k;
        EXPECT_NEAR(flights[k].spawnedAt.y, p.y, 1e-2) << k;
        EXPECT_NEAR(flights[k].spawnedAt.z, 10, 1e-3) << k;
        ASSERT_GE(flights[k].landGame, 0) << k;
        const double flight = flights[k].landGame - flights[k].spawnGame;
        const double gameFrame = 0.5 / 60;
        EXPECT_NEAR(flight, delay + 1.0, 2 * gameFrame) << k;
        EXPECT_GE(flight, 2 - 2 * gameFrame) << k;
        EXPECT_LE(flight, 3 + 2 * gameFrame) << k;
        // The back-in curve first draws away from the counter (the pick-up's curve is linear here).
        EXPECT_GT(flights[k].farthest, flights[k].startDistance + 1) << k;
    }
    EXPECT_EQ(Balance(), 18);
    EXPECT_EQ(gm().gemCollected, 0);  // the burst pays, it does not count pick-ups
}

TEST_F(GemFlowTest, TheWinViewComesTwoRealSecondsAfterTheLastImageAndThePanelOnceTheBlendEnds) {
    StartGemScene();
    Level& lvl = *gm().level;
    lvl.finalWallCamera->SetActive(true);
    Frames(1);
    engine.clock().SetTimeScale(0.25f);
    gm().SpawnUIGem(3, vec3(0));

    std::vector<Flight> flights;
    double viewOnReal = -1, panelReal = -1;
    bool blendSeen = false;
    for (int i = 0; i < 600 && panelReal < 0; ++i) {
        Watch(flights, 1);
        const double now = engine.clock().realtimeSinceStartup();
        if (viewOnReal < 0 && lvl.finalWinCamera->activeSelf()) {
            viewOnReal = now;
            EXPECT_FALSE(lvl.finalWallCamera->activeSelf());
        }
        if (viewOnReal >= 0 && gm().mainCamera->IsBlending()) {
            blendSeen = true;
            EXPECT_FALSE(hud().gameWinPanel->activeSelf()) << "the panel waits for the blend";
        }
        if (hud().gameWinPanel->activeSelf()) panelReal = now;
    }
    ASSERT_EQ(flights.size(), 3u);
    ASSERT_GE(viewOnReal, 0);
    ASSERT_GE(panelReal, 0);
    const double afterLast = viewOnReal - flights.back().spawnReal;
    EXPECT_GE(afterLast, 2 - 1e-6);
    EXPECT_LE(afterLast, 2 + 2.0 / 60 + 1e-6);
    EXPECT_TRUE(blendSeen);
    EXPECT_NEAR(panelReal - viewOnReal, 1, 2.0 / 60);  // the brain's one-second blend, on real time
    EXPECT_FALSE(hud().finalVsPanel->activeSelf());
}

TEST_F(GemFlowTest, ABurstOfNoneSpawnsNothingAndStillShowsTheWinView) {
    StartGemScene();
    Level& lvl = *gm().level;
    const double startReal = engine.clock().realtimeSinceStartup();
    gm().SpawnUIGem(0, vec3(0));
    std::vector<Flight> flights;
    double viewOnReal = -1;
    for (int i = 0; i < 360 && viewOnReal < 0; ++i) {
        Watch(flights, 1);
        if (lvl.finalWinCamera->activeSelf()) viewOnReal = engine.clock().realtimeSinceStartup();
    }
    EXPECT_TRUE(flights.empty());
    ASSERT_GE(viewOnReal, 0);
    // 2 real seconds of the burst's wait, then 1 + 1 before the win view.
    EXPECT_NEAR(viewOnReal - startReal, 4, 2.0 / 60);
    Frames(2);  // no view was live before, so the brain cuts: the panel follows at once
    EXPECT_TRUE(hud().gameWinPanel->activeSelf());
    EXPECT_EQ(Balance(), 0);
}

struct HandOverCase {
    const char* name;
    bool unlockBar, freeClaim;  // the unlock screens the scene holds
    bool wantBar, wantClaim;    // which one starts after the win panel
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

class WinHandOverTest : public GemFlowTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(WinHandOverTest, AfterTheWinPanelTheUnlockBarComesFirstThenTheFreeClaim) {
    const HandOverCase& c = GetParam();
    Scene& s = engine.NewScene("Game", false);
    BuildGame(s);
    AddGemPieces(s);
    SceneObject* barPanel = s.CreateObject("UnlockPanel");
    barPanel->SetActive(false);
    SceneObject* claimContinue = s.CreateObject("ClaimContinue");
    claimContinue->SetActive(false);
    if (c.unlockBar) {
        auto* bar = s.CreateObject("Unlock")->AddComponent<CharacterUnlockSystem>();
        bar->defaultPlayer = roster[0];
        bar->unlockPanel = barPanel;
    }
    if (c.freeClaim) {
        auto* claim = s.CreateObject("FreeClaim")->AddComponent<CharacterFreeUnlockSystem>();
        claim->defaultPlayer = roster[0];
        claim->contButton = claimContinue;  // with no pair for the level it offers to continue
    }
    engine.StartScene(s);
    Frames(1);
    gm().SpawnUIGem(0, vec3(0));
    for (int i = 0; i < 360 && !hud().gameWinPanel->activeSelf(); ++i) Frames(1);
    ASSERT_TRUE(hud().gameWinPanel->activeSelf());
    EXPECT_FALSE(barPanel->activeSelf());
    EXPECT_FALSE(claimContinue->activeSelf());
    Frames(180);  // each screen takes its own time to appear
    EXPECT_EQ(barPanel->activeSelf(), c.wantBar);
    EXPECT_EQ(claimContinue->activeSelf(), c.wantClaim);
}

INSTANTIATE_TEST_SUITE_P(Cases, WinHandOverTest,
                         ::testing::Values(HandOverCase{"UnlockBar", true, false, true, false},
                                           HandOverCase{"FreeClaim", false, true, false, true},
                                           HandOverCase{"BothOnlyTheBar", true, true, true, false},
                                           HandOverCase{"NeitherEndsAtThePanel", false, false, false, false}),
                         [](const ::testing::TestParamInfo<HandOverCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(GemFlowTest, GemsStillFlyingWhenTheSceneReloadsAreCreditedOnceAndALandedOneIsNotCountedAgain) {
    engine.store().SetInt("gem", 20);
    engine.store().Save();
    StartGemScene();
    gm().AddGem(vec3(0, 0, 10));
    Frames(40);
    for (int i = 0; i < 3; ++i) gm().AddGem(vec3(0, 0, 10));
    Frames(25);  // the first one has landed, the other three are halfway
    ASSERT_EQ(Balance(), 21);
    ASSERT_EQ(Panel().childCount(), 3);

    engine.LoadScene("Game");
    Frames(1);
    ASSERT_EQ(engine.sceneLoadCount(), 1);
    EXPECT_EQ(Balance(), 24);
    EXPECT_EQ(SavedBalance(), 24);
    EXPECT_EQ(engine.journal().Count("gem-credited"), 4);
    EXPECT_EQ(gm().gemCollected, 0);
    EXPECT_EQ(Panel().childCount(), 0);
    Frames(120);  // nothing of the old scene lands later
    EXPECT_EQ(Balance(), 24);
    EXPECT_EQ(engine.journal().Count("gem-credited"), 4);
}

TEST_F(GemFlowTest, AReloadWithEveryGemLandedCreditsNothingMore) {
    StartGemScene();
    gm().AddGem(vec3(0, 0, 10));
    gm().SpawnUIGem(2, vec3(0));
    Frames(420);
    ASSERT_EQ(Balance(), 3);
    engine.LoadScene("Game");
    Frames(1);
    EXPECT_EQ(Balance(), 3);
    EXPECT_EQ(engine.journal().Count("gem-credited"), 3);
}

struct MissingCase {
    const char* name;
    bool noTemplate, noCamera;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class GemFlowMissingTest : public GemFlowTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(GemFlowMissingTest, AGemThatCannotFlyIsCreditedAtOnceWithOneWarning) {
    const MissingCase& c = GetParam();
    StartGemScene();
    if (c.noTemplate) gm().flyingImage.reset();
    if (c.noCamera) engine.activeScene().Find("MainCamera")->SetActive(false);
    gm().AddGem(vec3(0, 0, 10));
    gm().AddGem(vec3(0, 0, 10));
    EXPECT_EQ(Balance(), 2);
    EXPECT_EQ(gm().gemCollected, 2);
    EXPECT_EQ(Panel().childCount(), 0);
    int warnings = 0;
    for (const auto& line : engine.log().lines())
        if (line.kind == LogLine::Kind::Warning && line.text.find("credited") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, GemFlowMissingTest,
                         ::testing::Values(MissingCase{"NoImageTemplate", true, false},
                                           MissingCase{"NoMainCamera", false, true}),
                         [](const ::testing::TestParamInfo<MissingCase>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
