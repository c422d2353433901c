// Unlock by progress: after each won level the bar fills toward the next
// character of the unlock order; at 100 the character is earned, the order
// advances, and the player may claim it after a rewarded advertisement.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "collection/CharacterUnlockSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;

namespace {

// These tests play won levels against the unlock screen and check both what it shows and what it
// saves. A test prepares the store, the unlock order and the flags first, then starts a scene,
// because the screen is wired from them while the scene is built. OnLevelComplete begins the win,
// and stepping frames brings up the panel and runs the bar. The store outlives a scene, so
// starting a second one in the same test plays the next session. The keys "progress", "nxtPlayer",
// "currPlayer" and a lock state per character carry everything from one scene to the next.
class UnlockTest : public SpineFixture {
protected:
    UnlockTest() {
        // The golem has to be added before the lines below use index 2; the fixture's roster
        // already holds the default character and the ninja. The order points at roster entries,
        // and its numbers are the percentages reached win by win.
        roster.push_back(MakeCharacter("golem", {1}));
        roster[2]->icon = Sprite{"icons/golem"};
        order = {{roster[1], {25, 50, 75, 100}}, {roster[2], {50, 100}}};
    }

    // The unlock screen: a hidden panel with its buttons, bar, label, mask and icons.
    void AddUnlock(Scene& s) {
        SceneObject* panel = s.CreateObject("Panel");
        panel->SetActive(false);
        // Each part keeps its own active flag, whatever the panel's is. Parts made with `on` false
        // stay hidden until the screen shows them.
        auto child = [&](const char* name, SceneObject* parent, bool on = true) {
            SceneObject* o = s.CreateObject(name, &parent->transform());
            o->SetActive(on);
            return o;
        };
        auto* u = s.CreateObject("Unlock")->AddComponent<CharacterUnlockSystem>();
        // Looks up "Game" in the scene, so BuildGame has to run before AddUnlock.
        if (withController) u->gamemanager = s.Find("Game")->GetComponent<Gamemanager>();
        u->defaultPlayer = roster[0];
        u->characterUnlockDatas = order;
        u->unlockPanel = panel;
        u->skipButton = child("Skip", panel, false);
        u->unlockButton = child("UnlockButton", panel, false);
        u->contButton = child("Cont", panel, false);
        u->unlockFreeButton = child("Free", panel, false);
        auto* slider = child("Bar", panel)->AddComponent<Slider>();
        // With a maximum of 100 the bar's value is the percentage itself.
        slider->maxValue = 100;
        u->progressSlider = slider;
        u->sliderProgressLabel = child("Label", panel)->AddComponent<Label>();
        u->maskImage = child("Mask", panel, false);
        u->icon = child("Icon", child("IconFrame", panel))->AddComponent<Image>();
        u->iconSlider = child("IconSlider", panel)->AddComponent<Image>();
        u->sliderFillTime = 0.5f;
        u->adfree = adfree;
    }
    // May be called again within a test: the new scene reads what the earlier one saved.
    CharacterUnlockSystem& StartUnlockScene() {
        Scene& s = engine.NewScene("Game", false);
        BuildGame(s);
        AddUnlock(s);
        engine.StartScene(s);
        return unlock();
    }
    // The same scene, loaded through the scene chooser (so that a claim can load the next one).
    CharacterUnlockSystem& StartWithLoader() {
        StartLoader({{1000, "Game"}});
        // The builder stays set, so the scene a claim loads is built the same way, with its own
        // unlock screen.
        engine.SetSceneBuilder([this](const std::string& name, Scene& into) {
            if (name == "Game") {
                BuildGame(into);
                AddUnlock(into);
            }
            return std::string();
        });
        EXPECT_EQ(engine.LoadSceneNow("Game"), "");
        return unlock();
    }
    // Looks the screen up on each call, so after a scene load it gives the new scene's screen. A
    // reference kept from before the load would not.
    CharacterUnlockSystem& unlock() { return *CharacterUnlockSystem::instance; }
    // A part of the panel by its path below it; "" is the panel itself.
    SceneObject& Part(const std::string& path) {
        SceneObject* o = engine.activeScene().Find(path.empty() ? std::string("Panel") : "Panel/" + path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Reads the part's own flag, not whether it can be seen: the mask counts as shown while the
    // panel around it is still hidden.
    bool Shown(const std::string& path) { return Part(path).activeSelf(); }
    Slider& bar() { return *unlock().progressSlider; }
    std::string label() { return unlock().sliderProgressLabel->text; }
    // The win: OnLevelComplete, then frames until `seconds` have passed.
    void Win(double seconds = 3) {
        unlock().OnLevelComplete();
        // The default 3 seconds are 180 frames, enough for the wait before the panel and for the
        // half-second fill after it.
        Frames(static_cast<int>(std::lround(seconds * 60)));
    }
    // A missing key gives nullopt, so a test can tell "never written" from any stored value.
    std::optional<std::string> Saved(const std::string& key) {
        if (!engine.store().HasKey(key)) return std::nullopt;
        return engine.store().GetString(key, "?");
    }
    std::optional<int> SavedInt(const std::string& key) {
        if (!engine.store().HasKey(key)) return std::nullopt;
        return engine.store().GetInt(key);
    }

    // Whether the store holds exactly these keys and values.
    bool StoreIs(const std::vector<SettingsStore::Entry>& expected) {
        const auto now = engine.store().All();
        // Equal sizes keep the index below in range for both lists. Entries are compared by
        // position, so both have to be in the order All() gives.
        if (now.size() != expected.size()) return false;
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i].key != expected[i].key || now[i].value != expected[i].value) return false;
        return true;
    }

    std::vector<CharacterUnlockData> order;  // ninja (25, 50, 75, 100), then golem (50, 100)
    bool adfree = false;
    bool withController = true;  // the screen's gamemanager is set
};

TEST_F(UnlockTest, TheTargetsIconIsShownBehindTheMaskFromTheSceneStart) {
    StartUnlockScene();
    EXPECT_EQ(unlock().icon->sprite.name, "icons/ninja");
    EXPECT_EQ(unlock().iconSlider->sprite.name, "icons/ninja");
    EXPECT_TRUE(Shown("Mask"));
    EXPECT_FALSE(Shown(""));  // the panel waits for the win
}

struct FillCase {
    const char* name;
    std::optional<int> saved;  // "progress" before the win
    // The start is checked within 1, since the first reported value may already be a frame into
    // the run; the end is checked exactly.
    float from, to;            // the bar's run
    bool earned;               // the bar completed: unlock button instead of continue
    int progressAfter;
    std::optional<std::string> nxtPlayerAfter;
    // -1 is earned but not yet claimed, 1 is owned, and nullopt means that no win has touched the
    // key.
    std::optional<int> ninjaOwnershipAfter;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillTest : public UnlockTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, EachWinFillsTheBarToTheNextPercentage) {
    const FillCase& c = GetParam();
    if (c.saved) engine.store().SetInt("progress", *c.saved);
    StartUnlockScene();
    std::vector<float> values;
    // Listens before the win so that the first reported value is caught too.
    bar().onValueChanged.AddListener([&](float v) { values.push_back(v); });
    unlock().OnLevelComplete();
    Frames(114);  // 1.9 s
    EXPECT_FALSE(Shown(""));
    Frames(66);  // 3 s: the fill has ended
    EXPECT_TRUE(Shown(""));
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.front(), c.from, 1.0f);
    EXPECT_FLOAT_EQ(values.back(), c.to);
    EXPECT_EQ(label(), std::to_string(static_cast<int>(c.to)) + " %");
    EXPECT_FLOAT_EQ(unlock().iconSlider->fillAmount, c.to / 100);
    EXPECT_EQ(Shown("Cont"), !c.earned);
    EXPECT_EQ(Shown("UnlockButton"), c.earned);
    EXPECT_EQ(Shown("Mask"), !c.earned);
    EXPECT_FALSE(Shown("Free"));
    EXPECT_EQ(engine.store().GetInt("progress"), c.progressAfter);
    EXPECT_EQ(Saved("nxtPlayer"), c.nxtPlayerAfter);
    EXPECT_EQ(SavedInt("ninjalockstate"), c.ninjaOwnershipAfter);
    // Becoming the next target gives the golem no lock state of its own.
    EXPECT_FALSE(engine.store().HasKey("golemlockstate"));
}

// The saved number is looked up among the ninja's percentages and the bar runs to the one after
// it: 25 leads to 50. Arriving at 100 earns the character, so progress goes back to 0, "nxtPlayer"
// names the golem and the ninja's lock state becomes -1.
INSTANTIATE_TEST_SUITE_P(
    Cycle, FillTest,
    ::testing::Values(FillCase{"FirstWin", std::nullopt, 0, 25, false, 25, std::nullopt, std::nullopt},
                      FillCase{"SecondWin", 25, 25, 50, false, 50, std::nullopt, std::nullopt},
                      FillCase{"ThirdWin", 50, 50, 75, false, 75, std::nullopt, std::nullopt},
                      FillCase{"FourthWinEarnsTheCharacter", 75, 75, 100, true, 0, "golem", -1},
                      // Re-authored percentages: the bar runs down to 0 and starts again.
                      FillCase{"ProgressNotAmongThePercentages", 30, 30, 0, false, 0, std::nullopt, std::nullopt},
                      // The game closed while the bar filled to 100: that fill ends now.
                      FillCase{"ProgressLeftAtTheLastPercentage", 100, 100, 100, true, 0, "golem", -1}),
    [](const ::testing::TestParamInfo<FillCase>& p) { return std::string(p.param.name); });

TEST_F(UnlockTest, TheSavedProgressRunsAheadOfTheBar) {
    engine.store().SetInt("progress", 25);
    StartUnlockScene();
    unlock().OnLevelComplete();
    Frames(125);  // the panel is up, the bar has just begun
    ASSERT_TRUE(Shown(""));
    // On its way from 25 to 50 the bar is still below 40 while the store already holds 50. A game
    // closed here loses nothing: its next win fills from 50 to 75.
    EXPECT_LT(bar().value, 40);
    EXPECT_EQ(engine.store().GetInt("progress"), 50);
    EXPECT_EQ(unlock().nxtProgress, 50);
}

TEST_F(UnlockTest, TheSkipButtonFollowsTheUnlockButtonAfterOneAndAHalfSeconds) {
    engine.store().SetInt("progress", 75);
    StartUnlockScene();
    unlock().OnLevelComplete();
    int frames = 0;
    // Steps one frame at a time because the delay is measured from the very frame the button
    // appears. The limit of 600 frames, ten seconds, ends the loop if it never does.
    while (!Shown("UnlockButton") && frames < 600) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(Shown("UnlockButton"));
    Frames(84);  // 1.4 s
    EXPECT_FALSE(Shown("Skip"));
    Frames(12);  // 1.6 s
    EXPECT_TRUE(Shown("Skip"));
}

// A character the player already owns (claimed for free in another scene) stays owned when
// the bar completes on it: it is not set back to earned-but-not-claimed. The order advances
// as for any other target.
TEST_F(UnlockTest, AnOwnedTargetStaysOwnedWhenItsBarCompletes) {
    engine.store().SetInt("progress", 75);
    engine.store().SetInt("ninjalockstate", 1);
    StartUnlockScene();
    Win();
    EXPECT_TRUE(Shown("UnlockButton"));
    EXPECT_EQ(SavedInt("ninjalockstate"), 1);
    EXPECT_EQ(Saved("nxtPlayer"), "golem");
    EXPECT_EQ(SavedInt("progress"), 0);
}

TEST_F(UnlockTest, AnAdFreeBuildOffersTheFreeUnlockAndNoSkip) {
    adfree = true;
    engine.store().SetInt("progress", 75);
    StartUnlockScene();
    // Six seconds go well past the moment a skip button would have followed, so its absence is not
    // just lateness.
    Win(6);
    EXPECT_TRUE(Shown("Free"));
    EXPECT_FALSE(Shown("UnlockButton"));
    EXPECT_FALSE(Shown("Skip"));
    EXPECT_FALSE(Shown("Mask"));
    EXPECT_EQ(Saved("nxtPlayer"), "golem");
    EXPECT_EQ(engine.store().GetInt("ninjalockstate"), -1);
    // Claims without an advertisement: the lock state goes from -1 to 1 and the character becomes
    // the current one.
    unlock().ClaimItem();
    EXPECT_EQ(engine.store().GetInt("ninjalockstate"), 1);
    EXPECT_EQ(engine.store().GetString("currPlayer"), "ninja");
}

TEST_F(UnlockTest, AnEarnedRewardClaimsTheCharacterAndTheNextSceneStartsWithIt) {
    UseServices();
    engine.store().SetInt("progress", 75);
    StartWithLoader();
    Win();
    ASSERT_TRUE(Shown("UnlockButton"));
    unlock().ShowAds();
    ASSERT_EQ(services.waitingRewarded(), 1u);
    // Taken before the completion, since the claim saves its keys at once but the scene loads only
    // with the next frame.
    const int loads = engine.sceneLoadCount();
    ASSERT_TRUE(services.CompleteRewarded(true));
    EXPECT_EQ(engine.store().GetInt("ninjalockstate"), 1);
    EXPECT_EQ(engine.store().GetString("currPlayer"), "ninja");
    Frames(1);
    ASSERT_EQ(engine.sceneLoadCount(), loads + 1);
    EXPECT_EQ(gm().currentCharacter, roster[1]);
    EXPECT_EQ(runner().characterData, roster[1]);
    // The bar has moved on to the next character.
    EXPECT_EQ(unlock().icon->sprite.name, "icons/golem");
}

TEST_F(UnlockTest, ARewardNotEarnedChangesNoKeyAndTheUnlockButtonStays) {
    UseServices();
    engine.store().SetInt("progress", 75);
    StartUnlockScene();
    Win();
    // Taken after the win, which writes keys of its own; from here on nothing may change.
    const auto before = engine.store().All();
    unlock().ShowAds();
    ASSERT_TRUE(services.CompleteRewarded(false));
    EXPECT_TRUE(StoreIs(before));
    EXPECT_TRUE(Shown("UnlockButton"));
    // The failed advertisement has to free the button again, so this second press makes a second
    // request.
    unlock().ShowAds();
    EXPECT_EQ(services.Count("rewarded"), 2);
}

TEST_F(UnlockTest, WithoutServicesTheUnlockButtonClaimsNothing) {
    engine.store().SetInt("progress", 75);
    StartUnlockScene();
    Win();
    // No services were set up, so the press has no effect and the character stays earned but
    // unclaimed.
    unlock().ShowAds();
    EXPECT_EQ(engine.store().GetInt("ninjalockstate"), -1);
}

struct AdCase {
    const char* name;
    bool first, second;  // the one completion, delivered twice
    bool claimed;
};

void PrintTo(const AdCase& c, std::ostream* os) { *os << c.name; }

class UnlockAdTest : public UnlockTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(UnlockAdTest, OnePressAndOneCompletionPerAdvertisement) {
    const AdCase& c = GetParam();
    UseServices();
    engine.store().SetInt("progress", 75);
    StartUnlockScene();  // no scene chooser: every claim says so in the log
    Win();
    unlock().ShowAds();
    // Pressed again while the first advertisement is still waiting: no second request may go out.
    unlock().ShowAds();
    EXPECT_EQ(services.Count("rewarded"), 1);
    // Takes the callback out of the services so that it can be called twice. The first call
    // settles the advertisement; a later one is ignored, even if it says the reward was earned.
    auto done = services.TakeRewarded();
    done(c.first);
    done(c.second);
    EXPECT_EQ(engine.store().GetInt("ninjalockstate"), c.claimed ? 1 : -1);
    // Each claim without a chooser logs this line once, so the count tells one claim from two,
    // which the lock state cannot.
    EXPECT_EQ(engine.log().Count("No SceneLoader is running: the next scene cannot be loaded"), c.claimed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Twice, UnlockAdTest,
                         ::testing::Values(AdCase{"EarnedTwice", true, true, true},
                                           AdCase{"NotEarnedThenEarned", false, true, false}),
                         [](const ::testing::TestParamInfo<AdCase>& p) { return std::string(p.param.name); });

TEST_F(UnlockTest, AfterTheLastEntryOnlyTheContinueButtonIsLeft) {
    engine.store().SetString("nxtPlayer", "golem");
    engine.store().SetInt("progress", 50);
    StartUnlockScene();
    Win();
    // The saved text is the word "null", which marks the order as finished; the key itself stays.
    EXPECT_EQ(Saved("nxtPlayer"), "null");
    EXPECT_EQ(engine.store().GetInt("golemlockstate"), -1);
    EXPECT_FALSE(engine.store().HasKey("ninjalockstate"));

    // Later scenes: no icon, and after a win the continue button alone.
    StartUnlockScene();
    EXPECT_TRUE(unlock().icon->sprite.empty());
    EXPECT_FALSE(Shown("Mask"));
    const auto before = engine.store().All();
    Win();
    EXPECT_TRUE(Shown(""));
    EXPECT_TRUE(Shown("Cont"));
    EXPECT_FALSE(Shown("Bar"));
    EXPECT_FALSE(Shown("IconFrame"));
    EXPECT_FALSE(Shown("UnlockButton"));
    EXPECT_FALSE(Shown("Skip"));
    EXPECT_TRUE(StoreIs(before));
}

TEST_F(UnlockTest, ANameThatMatchesNoEntryLeavesNothingToFill) {
    engine.store().SetString("nxtPlayer", "gone");
    engine.store().SetInt("progress", 25);
    StartUnlockScene();
    const auto before = engine.store().All();
    Win();
    EXPECT_TRUE(Shown("Cont"));
    EXPECT_FALSE(Shown("Bar"));
    // The saved progress of 25 is kept as well, although no entry can use it.
    EXPECT_TRUE(StoreIs(before));
}

TEST_F(UnlockTest, TheLabelShowsTheBarTruncatedAndTheIconFollowsIt) {
    // A single percentage makes one run from 0 to 100. With the fill time of 1 second set below,
    // before the win, the bar moves 100 points a second.
    order = {{roster[1], {100}}};
    StartUnlockScene();
    unlock().sliderFillTime = 1;
    unlock().OnLevelComplete();
    for (int i = 0; i < 600 && (!Shown("") || bar().value <= 0); ++i) Frames(1);
    // One frame that lands the bar on 37.9.
    const float v = bar().value;
    ASSERT_LT(v, 37.9f);
    // The missing points divided by the speed give the frame's length: from 2, for example, 35.9 /
    // 100 = 0.359 s. Rounding would show 38 at 37.9, truncation shows 37.
    engine.Frame((37.9 - v) / 100.0);
    EXPECT_NEAR(bar().value, 37.9f, 1e-3f);
    EXPECT_EQ(label(), "37 %");
    EXPECT_NEAR(unlock().iconSlider->fillAmount, 0.379f, 1e-5f);
    // Every other frame of the fill shows the whole part too.
    int roundingWouldDiffer = 0;
    for (int i = 0; i < 600 && bar().value < 100; ++i) {
        Frames(1);
        const float shown = bar().value;
        EXPECT_EQ(label(), std::to_string(static_cast<int>(shown)) + " %") << shown;
        if (shown - std::floor(shown) >= 0.5f) ++roundingWouldDiffer;
    }
    // Makes sure the loop met values with a fraction of at least one half, where rounding and
    // truncating give different labels.
    EXPECT_GT(roundingWouldDiffer, 0);
}

TEST_F(UnlockTest, ACharacterListedTwiceFillsTheLaterEntry) {
    // Saved progress goes by name, and the last entry with that name is taken: index 2, whose
    // first step is 60, not the 25 of index 0.
    order.push_back({roster[1], {60, 100}});  // ninja again, last in the order
    engine.store().SetString("nxtPlayer", "ninja");
    StartUnlockScene();
    EXPECT_EQ(unlock().characterInUnlockingState, std::optional<size_t>(2));
    Win();
    EXPECT_EQ(label(), "60 %");
    EXPECT_EQ(engine.store().GetInt("progress"), 60);

    StartUnlockScene();
    Win();
    // The later entry is the last of the order: nothing follows it.
    EXPECT_EQ(Saved("nxtPlayer"), "null");
    EXPECT_EQ(engine.store().GetInt("ninjalockstate"), -1);
}

TEST_F(UnlockTest, WithoutItsGameControllerTheSavedCharacterIsNotAppliedButTheBarFills) {
    withController = false;
    engine.store().SetString("currPlayer", "ninja");
    StartUnlockScene();
    // The game's controller exists but the screen has no link to it, so the saved ninja is not
    // applied and the default character stays. The bar does not depend on that link.
    EXPECT_EQ(gm().currentCharacter, roster[0]);
    Win();
    EXPECT_EQ(label(), "25 %");
    EXPECT_EQ(engine.store().GetInt("progress"), 25);
}

TEST_F(UnlockTest, AnEntryWithoutACharacterIsReportedAndFillsNothing) {
    // Entry 0 is the target because no "nxtPlayer" is saved. The win then offers only to continue
    // and does not even create the progress key.
    order[0].character = nullptr;
    StartUnlockScene();
    EXPECT_TRUE(engine.log().ContainsWarning("CharacterUnlockSystem \"Unlock\": unlock entry 0 has no character; no bar fills"));
    Win();
    EXPECT_TRUE(Shown("Cont"));
    EXPECT_FALSE(engine.store().HasKey("progress"));
}

}  // namespace
