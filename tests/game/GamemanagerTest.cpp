// The game controller: which level a scene start plays, the start tap, a
// loss, a win, the reload, the roster and the upgrades bought with gems.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <ostream>
#include <string>

#include "flow/Gamemanager.h"
#include "flow/Level.h"
#include "hud/UpgradeButton.h"
#include "opponents/Enemy.h"
#include "opponents/FinalWall.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "runner/SubCharater.h"
#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;

namespace {

// Adds nothing to the shared fixture. It gives the suite its name, while the helpers such as gm(),
// runner() and hud() come from SpineFixture.
class GamemanagerTest : public SpineFixture {};

// ---------------------------------------------------------------- level choice

struct LevelChoiceCase {
    // Also used as the test's name suffix, so it must be unique and hold just letters, digits and
    // underscores.
    const char* name;
    std::optional<int> savedLevel;  // "level"; absent on a fresh install
    // Subtracted from the saved level to get the list entry: saved level 11 with base 10 plays
    // entry 1.
    int baseLevelNumber;
    std::optional<int> prevLevel;   // stored before the start
    std::optional<int> oldPlayed;   // stored "oldPlayedSubLevel" before the start
    int entry;                      // entry expected to play; -1: any, chosen at random and stored
    const char* warning;            // expected warning, "" for none
};

void PrintTo(const LevelChoiceCase& c, std::ostream* os) { *os << c.name; }

// Parameterised on its own, since the tests of the plain fixture take no parameter.
class LevelChoiceTest : public SpineFixture, public ::testing::WithParamInterface<LevelChoiceCase> {};

TEST_P(LevelChoiceTest, PlaysTheEntryForTheSavedLevelAndPreparesTheStartView) {
    const LevelChoiceCase& c = GetParam();
    // The set-up and the stored values have to be in place before StartGameScene, because the
    // level is chosen while the scene starts.
    setup.levelCount = 3;
    setup.baseLevelNumber = c.baseLevelNumber;
    // An absent value leaves the key unwritten, which is a different case from storing a 0.
    if (c.savedLevel) engine.store().SetInt("level", *c.savedLevel);
    if (c.prevLevel) engine.store().SetInt("prevLevel", *c.prevLevel);
    if (c.oldPlayed) engine.store().SetInt("oldPlayedSubLevel", *c.oldPlayed);

    StartGameScene();

    const int active = ActiveLevelIndex();
    // Asserted because the index is used on the level list a few lines below.
    ASSERT_GE(active, 0) << "exactly one level is active";
    if (c.entry >= 0) {
        EXPECT_EQ(active, c.entry);
    }
    // The controller's own reference has to agree with the level object that is actually active.
    EXPECT_EQ(gm().level.get(), gm().levels[static_cast<size_t>(active)].get());
    EXPECT_EQ(gm().charater.get(), gm().level->mainCharater.get());
    // The relative number, in 64 bits; beyond the int range it is kept at the range's end.
    const long long relative = static_cast<long long>(c.savedLevel.value_or(0)) - c.baseLevelNumber;
    // For example, INT_MAX minus a base of -5 is 2147483652, which is cut to 2147483647. INT_MIN
    // minus 10 is cut to INT_MIN. Doing the same in int would overflow.
    const int r = static_cast<int>(std::clamp<long long>(relative, INT_MIN, INT_MAX));
    // No case expects -999, so a key that was not written fails the check and cannot pass as a
    // real value.
    EXPECT_EQ(engine.store().GetInt("prevLevel", -999), r);
    if (c.entry < 0) {
        // Past the list: the drawn entry is remembered for a replay.
        EXPECT_EQ(engine.store().GetInt("oldPlayedSubLevel", -999), active);
    } else if (c.oldPlayed) {
        // A stored entry that was replayed, or not needed, keeps its value. In the case inside the
        // list, entry 2 plays while the stored 1 stays.
        EXPECT_EQ(engine.store().GetInt("oldPlayedSubLevel", -999), *c.oldPlayed);
    } else if (r >= 0 && r < 3) {
        // A level inside the list picks its entry directly and must not create the key, or a later
        // start could take it for a drawn one.
        EXPECT_FALSE(engine.store().HasKey("oldPlayedSubLevel"));
    }
    EXPECT_TRUE(View("StartCam").activeSelf());
    EXPECT_FALSE(View("MainCam").activeSelf());
    EXPECT_EQ(gm().gemCollected, 0);
    EXPECT_FALSE(runner().isGameStart);
    if (*c.warning) {
        EXPECT_TRUE(engine.log().ContainsWarning(c.warning)) << c.warning;
    } else {
        // A case without an expected warning demands that the whole start logs none, not merely
        // none about levels.
        for (auto& line : engine.log().lines()) EXPECT_NE(line.kind, LogLine::Kind::Warning) << line.text;
    }
}

// A replay needs two things: the stored previous number equals the relative number, and the stored
// entry lies in the list. Saved 5, previous 5 and entry 1 replays entry 1. With entry 7 of three
// levels a new one is drawn. A relative number below zero, such as 3 - 10 = -7, is drawn at random
// too.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelChoiceTest,
    ::testing::Values(
        LevelChoiceCase{"FreshInstall", std::nullopt, 0, std::nullopt, std::nullopt, 0, ""},
        LevelChoiceCase{"InsideTheListLeavesTheStoredEntryAlone", 2, 0, std::nullopt, 1, 2, ""},
        LevelChoiceCase{"TheBaseNumberShiftsTheList", 11, 10, std::nullopt, std::nullopt, 1, ""},
        LevelChoiceCase{"PastTheListFirstStartDraws", 3, 0, std::nullopt, std::nullopt, -1, ""},
        LevelChoiceCase{"PastTheListReplayTakesTheStoredEntry", 5, 0, 5, 1, 1, ""},
        LevelChoiceCase{"BelowTheBaseNumberPlaysAValidEntry", 3, 10, std::nullopt, std::nullopt, -1,
                        "Saved level 3 is below this scene's first level 10: playing one of its levels at random"},
        LevelChoiceCase{"AStoredEntryOutsideTheListDrawsAnew", 5, 0, 5, 7, -1,
                        "Stored level entry 7 is outside this scene's 3 levels: drawing a new one"},
        // The subtraction cannot wrap: the highest level stays past the list, the lowest below it.
        LevelChoiceCase{"TheHighestLevelBelowANegativeBaseIsPastTheList", INT_MAX, -5, std::nullopt, std::nullopt,
                        -1, ""},
        LevelChoiceCase{"TheLowestLevelAboveAPositiveBaseIsBelowTheList", INT_MIN, 10, std::nullopt, std::nullopt,
                        -1,
                        "Saved level -2147483648 is below this scene's first level 10: playing one of its levels at "
                        "random"}),
    [](const ::testing::TestParamInfo<LevelChoiceCase>& p) { return std::string(p.param.name); });

TEST_F(GamemanagerTest, PastTheListANewNumberDrawsWhileTheSameNumberReplaysItsEntry) {
    // A single draw may come out as 0 by chance, so the test asks for one different entry among
    // twenty seeds rather than on each of them.
    bool drewAnother = false;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        // A new number (the last start prepared 2): the stored entry 0 is not reused every time.
        engine.store().SetInt("level", 3);
        // The start compares this with the relative number 3. As 2 differs from 3, the stored
        // entry is ignored and a new one is drawn.
        engine.store().SetInt("prevLevel", 2);
        engine.store().SetInt("oldPlayedSubLevel", 0);
        engine.random().Seed(seed);
        StartGameScene();
        const int drawn = ActiveLevelIndex();
        ASSERT_GE(drawn, 0);
        // The draw has to be written back, because the second start in this loop reads it from
        // there.
        EXPECT_EQ(engine.store().GetInt("oldPlayedSubLevel", -1), drawn);
        if (drawn != 0) drewAnother = true;

        // The same number again: always the stored entry, whatever the random source says.
        engine.random().Seed(seed + 100);
        // The source is seeded differently, so a start that drew again would be likely to land on
        // another entry for some seed.
        StartGameScene();
        EXPECT_EQ(ActiveLevelIndex(), drawn) << "seed " << seed;
    }
    EXPECT_TRUE(drewAnother);
}

TEST_F(GamemanagerTest, ARetryAfterALossReplaysTheSameEntryAndAWinMovesOn) {
    engine.store().SetInt("level", 3);  // past the three entries
    StartLoader({{1000, "Game"}});
    engine.LoadSceneNow("Game");
    const int first = ActiveLevelIndex();
    ASSERT_GE(first, 0);
    // Load counts are compared with this starting value, so the loads made during set-up do not
    // matter.
    const int loads = engine.sceneLoadCount();

    gm().GameFail();
    gm().RetryLevel();
    // The retry requests a load and the frame carries it out. After it gm() belongs to the freshly
    // loaded scene.
    Frames(1);
    ASSERT_EQ(engine.sceneLoadCount(), loads + 1);
    // The loss kept the level at 3, which equals the stored previous number, so the same entry
    // comes back.
    EXPECT_EQ(engine.store().GetInt("level", 0), 3);
    EXPECT_EQ(ActiveLevelIndex(), first);

    gm().GameWin();
    gm().ReloadScene();
    Frames(1);
    ASSERT_EQ(engine.sceneLoadCount(), loads + 2);
    EXPECT_EQ(engine.store().GetInt("level", 0), 4);
    EXPECT_EQ(engine.store().GetInt("prevLevel", 0), 4);
    // The new entry may happen to equal the old one. The test therefore checks that the draw was
    // stored for number 4, not that it differs.
    EXPECT_EQ(engine.store().GetInt("oldPlayedSubLevel", -1), ActiveLevelIndex());
}

TEST_F(GamemanagerTest, WithoutLevelsTheSceneSaysSoAndStillRuns) {
    setup.levelCount = 0;
    StartGameScene();
    EXPECT_TRUE(engine.log().ContainsWarning("Gamemanager \"Game\" has no levels to play"));
    // With an empty list there is no current level, so the start, the win and the upgrade all have
    // to cope without one. The win still raises the saved level from 0 to 1.
    gm().GameStart();
    gm().GameWin();
    gm().LevelUpCharacter();
    Frames(3);
    EXPECT_EQ(engine.store().GetInt("level", 0), 1);
}

// ---------------------------------------------------------------- the run

TEST_F(GamemanagerTest, NothingHappensOnTheStartTapUntilTheInterstitialCompletes) {
    // With services attached, the start tap first asks for an interstitial and the run waits for
    // its completion.
    UseServices();
    engine.store().SetInt("level", 1);
    StartGameScene();
    Frames(70);  // the level bar has slid in
    // A pivot y of 1 is the bar's resting place on the start screen. It serves as the reference
    // for the checks before and after the start.
    ASSERT_FLOAT_EQ(hud().levelBar->pivot.y, 1);

    gm().GameStart();
    EXPECT_TRUE(engine.log().Contains("Show Ad before game!"));
    EXPECT_EQ(services.calls.back(), "interstitial(-1,false)");
    Frames(30);
    // None of the start's effects may appear early: not the runner, the views, the event channel,
    // the service report, the journal or the level bar.
    EXPECT_FALSE(runner().isGameStart);
    EXPECT_TRUE(View("StartCam").activeSelf());
    EXPECT_FALSE(View("MainCam").activeSelf());
    EXPECT_EQ(runStart->calledCount, 0);
    EXPECT_EQ(services.Count("gameStarted"), 0);
    EXPECT_EQ(engine.journal().Count("start"), 0);
    EXPECT_FLOAT_EQ(hud().levelBar->pivot.y, 1);

    // Completing the interstitial runs the rest of the start inside this call, so the checks that
    // follow need no frame.
    ASSERT_TRUE(services.CompleteInterstitial());
    EXPECT_TRUE(runner().isGameStart);
    EXPECT_TRUE(View("MainCam").activeSelf());
    EXPECT_FALSE(View("StartCam").activeSelf());
    EXPECT_FALSE(View("MenuCam").activeSelf());
    EXPECT_EQ(runStart->calledCount, 1);
    // The report counts levels from one: saved level 1 is reported as 2.
    EXPECT_EQ(services.calls.back(), "gameStarted(2)");
    EXPECT_EQ(engine.journal().Count("start"), 1);
    Frames(70);
    EXPECT_FLOAT_EQ(hud().levelBar->pivot.y, -2);  // the bar slid out
}

TEST_F(GamemanagerTest, AtTheHighestLevelTheStartIsReportedAtTheHighestNumber) {
    UseServices();
    engine.store().SetInt("level", INT_MAX);
    StartGameScene();
    gm().GameStart();
    ASSERT_TRUE(services.CompleteInterstitial());
    // Adding one to INT_MAX would overflow, so the reported number stays at the maximum.
    EXPECT_EQ(services.calls.back(), "gameStarted(2147483647)");
    // A win there leaves the level where it is, and the next start says the same.
    gm().GameWin();
    EXPECT_EQ(engine.store().GetInt("level", 0), INT_MAX);
    EXPECT_TRUE(engine.log().ContainsWarning("Saved level 2147483647 is the highest there is: the win leaves it there"));
}

TEST_F(GamemanagerTest, WithoutServicesTheStartTapStartsAtOnce) {
    // No services were attached, so there is nothing to wait for and the run begins within
    // GameStart itself.
    StartGameScene();
    gm().GameStart();
    EXPECT_FALSE(engine.log().Contains("Show Ad before game!"));
    EXPECT_TRUE(runner().isGameStart);
    EXPECT_TRUE(View("MainCam").activeSelf());
    EXPECT_EQ(runStart->calledCount, 1);
    EXPECT_EQ(engine.journal().Count("start"), 1);
}

TEST_F(GamemanagerTest, ALossShowsTheLosePanelAndFailViewAndKeepsTheSavedLevel) {
    UseServices();
    engine.store().SetInt("level", 2);
    StartGameScene();
    gm().GameStart();
    // The run has to be under way first: until the interstitial completes, the main view that the
    // loss switches off is not on.
    services.CompleteInterstitial();

    gm().GameFail();
    // The loss does not touch the saved level. The replay of the same entry after a retry depends
    // on this.
    EXPECT_EQ(engine.store().GetInt("level", 0), 2);
    EXPECT_TRUE(hud().gameLosePanel->activeSelf());
    EXPECT_FALSE(hud().gameWinPanel->activeSelf());
    // The loss must not leave another end-of-run panel showing beside the lose panel.
    EXPECT_FALSE(hud().finalVsPanel->activeSelf());
    EXPECT_FALSE(View("MainCam").activeSelf());
    EXPECT_TRUE(View("FailCam").activeSelf());
    EXPECT_EQ(services.calls.back(), "gameFinished(false,0)");
    EXPECT_EQ(engine.journal().Count("loss"), 1);
}

TEST_F(GamemanagerTest, AWinSavesTheNextLevelFirstAndRaisesTheWinChannelAfterOneAndAHalfRealSeconds) {
    UseServices();
    engine.store().SetInt("level", 4);
    StartGameScene();
    Frames(1);

    gm().GameWin();
    // Saved before any frame runs: leaving during the reward keeps the win.
    EXPECT_EQ(engine.store().GetInt("level", 0), 5);
    EXPECT_EQ(services.calls.back(), "gameFinished(true,0)");
    EXPECT_EQ(engine.journal().Count("win"), 1);
    EXPECT_TRUE(engine.log().ContainsWarning("no parameter!"));  // the runner's dance, without an animator

    // Real seconds: slow motion does not stretch the wait.
    engine.clock().SetTimeScale(0.1f);
    // 84 frames of 1/60 s are 1.4 s, just short of the wait. The next 8 bring it to about 1.53 s.
    // At scale 0.1 less than 0.16 s of game time passes in all, so a wait on game time would not
    // be over.
    Frames(84, 1.0 / 60);  // 1.4 s
    EXPECT_EQ(engine.activeScene().Find("Confetti"), nullptr);
    EXPECT_EQ(gameWin->calledCount, 0);
    Frames(8, 1.0 / 60);  // past 1.5 s
    SceneObject* spawned = engine.activeScene().Find("Confetti");
    ASSERT_NE(spawned, nullptr);
    // The confetti is expected at the runner's head bone, which is read after the wait, as is the
    // confetti's own position.
    const vec3 head = runner().currentheadBone->position();
    EXPECT_NEAR(glm::distance(spawned->transform().position(), head), 0.0f, 1e-4f);
    EXPECT_EQ(gameWin->calledCount, 1);
    // The level was raised once, when the win was reported. The end of the wait must not raise it
    // a second time.
    EXPECT_EQ(engine.store().GetInt("level", 0), 5);
}

TEST_F(GamemanagerTest, TheWinChannelIsRaisedEvenWithoutAHeadToSpawnConfettiAt) {
    StartGameScene();
    // Takes away the place where the confetti would appear. It is then left out, but the channel
    // still has to be raised, since its listeners depend on that and not on the confetti.
    runner().currentheadBone.reset();
    gm().GameWin();
    Frames(100);
    EXPECT_EQ(engine.activeScene().Find("Confetti"), nullptr);
    EXPECT_EQ(gameWin->calledCount, 1);
}

TEST_F(GamemanagerTest, AReloadWaitsForItsInterstitialAndThenLoadsTheSceneForTheSavedLevel) {
    UseServices();
    // The controller does not load scenes by itself: a SceneLoader must be running, or the reload
    // ends in a warning.
    StartLoader({{1000, "Game"}});
    engine.LoadSceneNow("Game");
    const int loads = engine.sceneLoadCount();
    gm().ReloadScene();
    Frames(10);
    // Ten frames without a load show that the reload really waits for the interstitial and not
    // merely for the next frame.
    EXPECT_EQ(engine.sceneLoadCount(), loads);
    ASSERT_TRUE(services.CompleteInterstitial());
    Frames(1);
    EXPECT_EQ(engine.sceneLoadCount(), loads + 1);
    EXPECT_EQ(engine.activeScene().name(), "Game");
}

TEST_F(GamemanagerTest, AReloadWithoutASceneChooserSaysSo) {
    StartGameScene();
    // StartLoader was not called, so the retry finds nobody to choose the next scene and says so.
    gm().RetryLevel();
    Frames(1);
    EXPECT_TRUE(engine.log().ContainsWarning("No SceneLoader is running: the next scene cannot be loaded"));
}

TEST_F(GamemanagerTest, TheSettingsPanelOpensOnlyWithTheServices) {
    StartGameScene();
    gm().ShowGDPR();  // nothing to open
    UseServices();
    gm().ShowGDPR();
    // The full list is compared: the first call, made before the services were attached, must not
    // have been kept and delivered later.
    EXPECT_EQ(services.calls, std::vector<std::string>{"settings"});
}

// ---------------------------------------------------------------- the roster

TEST_F(GamemanagerTest, SetCharacterTakesTheMatchingRosterEntryAndIgnoresUnknownIds) {
    StartGameScene();
    gm().SetCharacter("nobody");
    // The first roster entry is current from the start, and an unknown id leaves it in place.
    EXPECT_EQ(gm().currentCharacter, roster[0]);
    gm().SetCharacter("ninja");
    EXPECT_EQ(gm().currentCharacter, roster[1]);
    // Only the controller's field changes: the runner is told by the caller.
    EXPECT_EQ(runner().characterData, roster[0]);
}

TEST_F(GamemanagerTest, UpdateCharacterGivesTheRunnerTheRosterEntry) {
    StartGameScene();
    // The counterpart of SetCharacter: here the runner and its form change, while the controller's
    // own currentCharacter stays at the first entry. A caller that wants both has to make both
    // calls.
    gm().UpdateCharacter(1);
    EXPECT_EQ(runner().characterData, roster[1]);
    EXPECT_EQ(runner().currentCharacter->name(), "ninja-1");
    EXPECT_EQ(gm().currentCharacter, roster[0]);
}

// A plain int is enough as the parameter, because the expected warning is built from the index
// itself.
class UpdateCharacterOutsideTheRoster : public SpineFixture, public ::testing::WithParamInterface<int> {};

TEST_P(UpdateCharacterOutsideTheRoster, WarnsAndChangesNothing) {
    StartGameScene();
    // Holds the form from before the call. Checking it again after a frame shows that it was
    // neither replaced at once nor destroyed at the end of the frame.
    Ref<SceneObject> form = runner().currentCharacter;
    gm().UpdateCharacter(GetParam());
    EXPECT_TRUE(engine.log().ContainsWarning("UpdateCharacter: there is no character at roster index " +
                                             std::to_string(GetParam()) + " (the roster has 2)"));
    EXPECT_EQ(runner().characterData, roster[0]);
    EXPECT_EQ(runner().currentCharacter, form);
    Frames(1);
    EXPECT_TRUE(form);
}

// One index below the roster, the first one past its two entries, and one far beyond.
INSTANTIATE_TEST_SUITE_P(Indexes, UpdateCharacterOutsideTheRoster, ::testing::Values(-1, 2, 99));

// ---------------------------------------------------------------- upgrades

TEST_F(GamemanagerTest, UpgradesCostSixThenTwelveAndRebuildTheRunner) {
    // Enough for both purchases: 100 - 6 = 94 and 94 - 12 = 82.
    engine.store().SetInt("gem", 100);
    StartGameScene();
    Frames(1);
    SceneObject* firstForm = runner().currentCharacter.get();

    gm().LevelUpCharacter();
    EXPECT_TRUE(engine.log().ContainsWarning("Gem Needed6"));
    EXPECT_EQ(engine.store().GetInt("gem", 0), 94);
    EXPECT_EQ(engine.store().GetInt("bruiser", 0), 1);
    // The runner's level is the number of upgrades bought plus one.
    EXPECT_EQ(runner().playerLevel, 2);
    // A purchase builds a new form, so pointers into the old one must not be used after it.
    EXPECT_NE(runner().currentCharacter.get(), firstForm);
    // The replayed effect: hidden when the form was made, shown again by the purchase.
    Transform* effectAt = runner().currentCharacter->transform().Find("Effect");
    ASSERT_NE(effectAt, nullptr);
    SceneObject* effect = &effectAt->object();
    EXPECT_TRUE(effect->activeSelf());
    // Exactly one enabling: building the form must not play the effect, and the purchase plays it
    // once.
    EXPECT_EQ(effect->GetComponent<EnableCounter>()->enables, 1);

    // The S key buys the next one.
    engine.input().KeyDown("S");
    Frames(1);
    EXPECT_TRUE(engine.log().ContainsWarning("Gem Needed12"));
    EXPECT_EQ(engine.store().GetInt("gem", 0), 82);
    EXPECT_EQ(engine.store().GetInt("bruiser", 0), 2);
    EXPECT_EQ(runner().playerLevel, 3);
    EXPECT_EQ(engine.journal().Sum("gems-spent"), 18);
    // The gem label trails the stored balance, so it is given some frames to arrive at 82.
    Frames(40);
    EXPECT_EQ(GemLabel(), "82");
    // The argument is the number of upgrades already bought, so 2 asks for the price of the third
    // one.
    EXPECT_EQ(Gamemanager::UpgradePrice(2), 20);
}

TEST_F(GamemanagerTest, ANegativeSavedUpgradeCountIsReadAsNoneBought) {
    engine.store().SetInt("gem", 100);
    engine.store().SetInt("bruiser", -2);
    StartGameScene();
    Frames(1);
    EXPECT_EQ(runner().playerLevel, 1);
    EXPECT_TRUE(engine.log().ContainsWarning("Saved upgrade count of \"bruiser\" is -2, below zero; it is read as 0"));
    // Starting from the 0 it was read as, the purchase costs 6 and stores 1. Adding one to the raw
    // value would have stored -1.
    gm().LevelUpCharacter();
    EXPECT_TRUE(engine.log().ContainsWarning("Gem Needed6"));
    EXPECT_EQ(engine.store().GetInt("gem", 0), 94);
    EXPECT_EQ(engine.store().GetInt("bruiser", 0), 1);
    EXPECT_EQ(runner().playerLevel, 2);
}

// One purchase that the balance does not cover. The same warning is expected for both ways of
// buying.
struct RefusedCase {
    const char* name;
    int balance;
    // Upgrades already bought, which decide the price: 0 means 6 gems and 1 means 12.
    int bought;
    const char* warning;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedUpgradeTest : public SpineFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedUpgradeTest, APurchaseTheBalanceDoesNotCoverChangesNothing) {
    const RefusedCase& c = GetParam();
    engine.store().SetInt("gem", c.balance);
    engine.store().SetInt("bruiser", c.bought);
    StartGameScene();
    Frames(1);
    // Compared by address at the end: a refused purchase must not rebuild the runner's form.
    SceneObject* form = runner().currentCharacter.get();
    const int level = runner().playerLevel;

    gm().LevelUpCharacter();
    // The second attempt goes through the key, which is why the warning is counted twice below.
    engine.input().KeyDown("S");
    Frames(1);

    EXPECT_EQ(engine.log().Count(c.warning), 2);
    EXPECT_EQ(engine.store().GetInt("gem", -1), c.balance);
    EXPECT_EQ(engine.store().GetInt("bruiser", -1), c.bought);
    EXPECT_EQ(runner().playerLevel, level);
    EXPECT_GE(level, 1);
    // Matters for the huge saved count: 2147483647 plus one does not fit an int, so the runner's
    // level has to stay inside a fixed range instead of wrapping below zero.
    EXPECT_LE(level, 10000000);
    EXPECT_EQ(runner().currentCharacter.get(), form);
    // A refusal must leave no trace in the journal either, or the gems spent would no longer add
    // up.
    EXPECT_EQ(engine.journal().Count("gems-spent"), 0);
    EXPECT_EQ(GemLabel(), std::to_string(c.balance));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedUpgradeTest,
    ::testing::Values(RefusedCase{"NoGems", 0, 0, "Not enough gems for the upgrade: need 6, have 0"},
                      RefusedCase{"OneShort", 5, 0, "Not enough gems for the upgrade: need 6, have 5"},
                      RefusedCase{"SecondUpgradeOneShort", 11, 1, "Not enough gems for the upgrade: need 12, have 11"},
                      // An odd saved count: the price is capped instead of overflowing.
                      RefusedCase{"HugeSavedCount", 5, 2147483647,
                                  "Not enough gems for the upgrade: need 2147483647, have 5"}),
    [](const ::testing::TestParamInfo<RefusedCase>& p) { return std::string(p.param.name); });

TEST_F(GamemanagerTest, TheUpgradeButtonShowsOnTheStartScreenWhenTheBalanceCoversThePrice) {
    // Exactly the price: a balance equal to it is enough.
    engine.store().SetInt("gem", 6);
    StartGameScene();
    Frames(1);
    ASSERT_TRUE(UpgradeButtonObject().activeSelf());
    // The button names the level that the purchase leads to, so a runner at level 1 sees 2.
    EXPECT_EQ(UpgradeLevelText(), "LVL.2");
    EXPECT_EQ(UpgradePriceText(), "<sprite=0> 6");
    EXPECT_EQ(hud().levelUpgradeButton->playerIcon->sprite, roster[0]->icon);

    // Bought: the balance of 0 no longer covers the next price.
    gm().LevelUpCharacter();
    // Checked without a frame in between, so the purchase itself has to refresh the button.
    EXPECT_FALSE(UpgradeButtonObject().activeSelf());
}

TEST_F(GamemanagerTest, TheUpgradeButtonFollowsEachCreditedGem) {
    engine.store().SetInt("gem", 4);
    StartGameScene();
    Frames(1);
    EXPECT_FALSE(UpgradeButtonObject().activeSelf());  // authored visible, hidden by the check
    // The balance goes from 4 to 5, still one short. The next credit makes it 6 and shows the
    // button at once, without a frame.
    hud().IncresegemCount();
    EXPECT_FALSE(UpgradeButtonObject().activeSelf());
    hud().IncresegemCount();
    EXPECT_TRUE(UpgradeButtonObject().activeSelf());
    EXPECT_EQ(UpgradePriceText(), "<sprite=0> 6");
}

TEST_F(GamemanagerTest, TheUpgradeButtonFollowsACharacterChange) {
    // Covers the ninja's first price of 6 but not the bruiser's third of 20, so the button's state
    // depends on who is played.
    engine.store().SetInt("gem", 12);
    engine.store().SetInt("bruiser", 2);  // next bruiser upgrade costs 20
    StartGameScene();
    Frames(1);
    EXPECT_FALSE(UpgradeButtonObject().activeSelf());
    gm().UpdateCharacter(1);  // the runner plays the ninja: its first upgrade costs 6
    Frames(1);
    EXPECT_TRUE(UpgradeButtonObject().activeSelf());
    // Upgrades are counted per character: the bruiser's two do not carry over, so the ninja is
    // offered level 2.
    EXPECT_EQ(UpgradeLevelText(), "LVL.2");
    EXPECT_EQ(UpgradePriceText(), "<sprite=0> 6");
}

// ---------------------------------------------------------------- the level holder

TEST_F(GamemanagerTest, TheActiveLevelTakesItsFinalWallAtStartAndFindsItsBossOnItsFirstFrame) {
    StartGameScene();
    Level& lvl = *gm().level;
    ASSERT_TRUE(lvl.finalWall);
    EXPECT_EQ(lvl.finalWall.get(), lvl.finalWallObject->GetComponent<FinalWall>());
    // The boss is not there yet after the start. Code that runs before the first frame has to
    // expect this reference to be empty, while finalWall is already set.
    EXPECT_FALSE(lvl.mainBoss);
    Frames(1);
    ASSERT_TRUE(lvl.mainBoss);
    EXPECT_EQ(lvl.mainBoss->playerLevel, 5);
}

}  // namespace
