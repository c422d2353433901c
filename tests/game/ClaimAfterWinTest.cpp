// The free claim after a win: a pair of characters authored for the saved
// level number (or a random one), each played at once when owned or claimed
// after a rewarded advertisement.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "collection/CharacterFreeUnlockSystem.h"
#include "platform/core/Random.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;

namespace {

// Sets up the offer shown after a win. The members pairs, randomFallback and withController are
// switches that AddOffer copies into the scene, so a test must change them before starting it.
// StartOfferScene runs the scene alone, which is enough to check saved values and panels;
// StartWithLoader adds the scene loader for tests that follow a claim into the next scene.
class FreeClaimTest : public SpineFixture {
protected:
    FreeClaimTest() {
        roster.push_back(MakeCharacter("golem", {1}));
        roster[2]->icon = Sprite{"icons/golem"};
        pairs = {{4, roster[0], roster[1]}, {7, roster[2], roster[1]}};
    }

    // The offer: claim and button panels with the four side buttons, icons, skip and continue.
    void AddOffer(Scene& s) {
        SceneObject* panel = s.CreateObject("ClaimPanel");
        // Both panels start hidden, so finding them shown later proves that the offer opened them.
        panel->SetActive(false);
        SceneObject* buttons = s.CreateObject("ButtonPanel");
        buttons->SetActive(false);
        auto child = [&](const char* name, SceneObject* parent) { return s.CreateObject(name, &parent->transform()); };
        auto* f = s.CreateObject("FreeUnlock")->AddComponent<CharacterFreeUnlockSystem>();
        if (withController) f->gamemanager = s.Find("Game")->GetComponent<Gamemanager>();
        f->defaultPlayer = roster[0];
        f->claimDatas = pairs;
        f->leftIcon = child("LeftIcon", panel)->AddComponent<Image>();
        f->rightIcon = child("RightIcon", panel)->AddComponent<Image>();
        // The continue and skip buttons are created visible and outside the panels. A test that
        // finds them hidden right after the start is therefore seeing the work of the offer's own
        // start.
        f->contButton = s.CreateObject("Cont");
        f->skipButton = s.CreateObject("Skip");
        f->claimPanel = panel;
        f->buttonPanel = buttons;
        f->claimButton_left = child("ClaimLeft", buttons);
        f->claimButton_right = child("ClaimRight", buttons);
        f->selectButton_left = child("SelectLeft", buttons);
        f->selectButton_right = child("SelectRight", buttons);
        f->randomClaimDataEnabled = randomFallback;
    }
    CharacterFreeUnlockSystem& StartOfferScene() {
        Scene& s = engine.NewScene("Game", false);
        BuildGame(s);
        AddOffer(s);
        engine.StartScene(s);
        return offer();
    }
    CharacterFreeUnlockSystem& StartWithLoader() {
        StartLoader({{1000, "Game"}});
        // The builder runs again on each load and reads the fixture's switches and the store
        // afresh. A claim that reloads "Game" thus gets a complete new scene, and gm() and offer()
        // then mean the objects in that one.
        engine.SetSceneBuilder([this](const std::string& name, Scene& into) {
            if (name == "Game") {
                BuildGame(into);
                AddOffer(into);
            }
            // An empty string reports success, the same convention LoadSceneNow uses for its
            // result.
            return std::string();
        });
        EXPECT_EQ(engine.LoadSceneNow("Game"), "");
        return offer();
    }
    // Looks the instance up on each call, since a scene change replaces it; a reference kept from
    // before a load would point at the old one.
    CharacterFreeUnlockSystem& offer() { return *CharacterFreeUnlockSystem::instance; }
    // Reads the object's own active flag, so a side button can count as shown while the panel
    // around it is still hidden.
    bool Shown(const std::string& path) {
        SceneObject* o = engine.activeScene().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->activeSelf();
    }
    // Gives the pair as left and right id, for example "bruiser|ninja", or "none" when no pair was
    // chosen.
    std::string Offered() {
        if (!offer().currentClaimData) return "none";
        return offer().currentClaimData->leftCharacter->characterID + "|" +
               offer().currentClaimData->rightCharacter->characterID;
    }

    std::vector<ClaimData> pairs;  // level 4: bruiser | ninja; level 7: golem | ninja
    bool randomFallback = false;
    bool withController = true;  // the screen's gamemanager is set
};

// The pair and its side buttons are settled at scene start, while the panels wait for OnGameOver.
TEST_F(FreeClaimTest, APairForTheLevelShowsSelectForTheOwnedSideAndClaimForTheOther) {
    engine.store().SetInt("level", 4);
    engine.store().SetInt("bruiserlockstate", 1);
    StartOfferScene();
    EXPECT_EQ(Offered(), "bruiser|ninja");
    EXPECT_EQ(offer().leftIcon->sprite.name, "icons/bruiser");
    EXPECT_EQ(offer().rightIcon->sprite.name, "icons/ninja");
    EXPECT_TRUE(Shown("ButtonPanel/SelectLeft"));
    EXPECT_FALSE(Shown("ButtonPanel/ClaimLeft"));
    EXPECT_TRUE(Shown("ButtonPanel/ClaimRight"));
    EXPECT_FALSE(Shown("ButtonPanel/SelectRight"));
    EXPECT_FALSE(Shown("Skip"));
    EXPECT_FALSE(Shown("Cont"));

    offer().OnGameOver();
    // The frame counts add up at 60 frames a second: 114 / 60 = 1.9 s and 126 / 60 = 2.1 s, so the
    // panels must open between those two checks.
    Frames(114);  // 1.9 s
    EXPECT_FALSE(Shown("ClaimPanel"));
    Frames(12);  // 2.1 s
    EXPECT_TRUE(Shown("ClaimPanel"));
    EXPECT_TRUE(Shown("ButtonPanel"));
    EXPECT_FALSE(Shown("Skip"));
    // In the same way the skip button must appear between 174 frames (2.9 s) and 192 frames (3.2
    // s), about a second after the panels.
    Frames(48);  // 2.9 s
    EXPECT_FALSE(Shown("Skip"));
    Frames(18);  // 3.2 s
    EXPECT_TRUE(Shown("Skip"));
    EXPECT_FALSE(Shown("Cont"));
}

struct SideCase {
    const char* name;
    std::optional<int> ownership;  // "ninjalockstate"
    bool owned;
};

void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class SideTest : public FreeClaimTest, public ::testing::WithParamInterface<SideCase> {};

// Ninja is on the right at level 4. Unlike the menu's roster, which also admits -1, the offer
// treats every value here other than 1 as still to be claimed.
TEST_P(SideTest, OnlyOwnershipOneCountsAsOwned) {
    const SideCase& c = GetParam();
    engine.store().SetInt("level", 4);
    if (c.ownership) engine.store().SetInt("ninjalockstate", *c.ownership);
    StartOfferScene();
    EXPECT_EQ(Shown("ButtonPanel/SelectRight"), c.owned);
    EXPECT_EQ(Shown("ButtonPanel/ClaimRight"), !c.owned);
}

INSTANTIATE_TEST_SUITE_P(Values, SideTest,
                         ::testing::Values(SideCase{"Absent", std::nullopt, false}, SideCase{"Locked", 0, false},
                                           SideCase{"EarnedButNotClaimed", -1, false}, SideCase{"Owned", 1, true},
                                           SideCase{"OtherValue", 2, false}),
                         [](const ::testing::TestParamInfo<SideCase>& p) { return std::string(p.param.name); });

TEST_F(FreeClaimTest, TheOwnedSidePlaysAtOnceWithoutAnAdvertisement) {
    UseServices();
    engine.store().SetInt("level", 4);
    engine.store().SetInt("bruiserlockstate", 1);
    // A different character is saved first, so reading back "bruiser" proves that the claim wrote
    // it.
    engine.store().SetString("currPlayer", "ninja");
    StartWithLoader();
    // Taken after the scene is up, so that the loads made by the setup are not counted.
    const int loads = engine.sceneLoadCount();
    offer().ClaimLeftItem();
    EXPECT_EQ(engine.store().GetString("currPlayer"), "bruiser");
    EXPECT_EQ(services.Count("rewarded"), 0);
    // The claim saves at once, but the scene change is carried out in the next frame.
    Frames(1);
    EXPECT_EQ(engine.sceneLoadCount(), loads + 1);
    // This is the controller of the newly loaded scene, which has taken up the saved character.
    EXPECT_EQ(gm().currentCharacter, roster[0]);
}

TEST_F(FreeClaimTest, TheRightSideClaimsAfterAnEarnedRewardAndTheNextSceneStartsWithIt) {
    UseServices();
    engine.store().SetInt("level", 4);
    StartWithLoader();
    offer().ClaimRightItem();
    EXPECT_TRUE(engine.log().Contains("Right Claim!"));  // before the advertisement ends
    ASSERT_EQ(services.waitingRewarded(), 1u);
    // Nothing may be saved while the advertisement is running, or leaving it early would still
    // give the character away.
    EXPECT_FALSE(engine.store().HasKey("ninjalockstate"));
    const int loads = engine.sceneLoadCount();
    ASSERT_TRUE(services.CompleteRewarded(true));
    EXPECT_EQ(engine.store().GetInt("ninjalockstate"), 1);
    EXPECT_EQ(engine.store().GetString("currPlayer"), "ninja");
    Frames(1);
    EXPECT_EQ(engine.sceneLoadCount(), loads + 1);
    // The saved level is still 4, so the reloaded scene offers the same pair, now with ninja
    // owned.
    EXPECT_EQ(gm().currentCharacter, roster[1]);
    // Owned now: the same pair offers it for playing.
    EXPECT_TRUE(Shown("ButtonPanel/SelectRight"));
}

// The log line belongs to the right side alone. No loader is needed because the test looks only at
// the saved values.
TEST_F(FreeClaimTest, TheLeftSideClaimsTooWithoutTheRightSidesLine) {
    UseServices();
    engine.store().SetInt("level", 4);
    StartOfferScene();
    offer().ClaimLeftItem();
    EXPECT_FALSE(engine.log().Contains("Right Claim!"));
    ASSERT_TRUE(services.CompleteRewarded(true));
    EXPECT_EQ(engine.store().GetInt("bruiserlockstate"), 1);
    EXPECT_EQ(engine.store().GetString("currPlayer"), "bruiser");
}

TEST_F(FreeClaimTest, ARewardNotEarnedWritesNothingAndTheOfferStays) {
    UseServices();
    engine.store().SetInt("level", 4);
    StartOfferScene();
    offer().OnGameOver();
    // 200 frames are about 3.3 s, enough for the panels and the skip button to have appeared.
    Frames(200);
    // The snapshot is taken once the offer is open, so a change in the number of keys can come
    // only from the claim.
    const auto before = engine.store().All();
    offer().ClaimRightItem();
    ASSERT_TRUE(services.CompleteRewarded(false));
    EXPECT_EQ(engine.store().All().size(), before.size());
    EXPECT_FALSE(engine.store().HasKey("ninjalockstate"));
    EXPECT_FALSE(engine.store().HasKey("currPlayer"));
    EXPECT_TRUE(Shown("ClaimPanel"));
    EXPECT_TRUE(Shown("ButtonPanel/ClaimRight"));
}

// The log line is written before any advertisement is asked for, so it appears even though no
// services are there to show one.
TEST_F(FreeClaimTest, WithoutServicesTheClaimIsAnnouncedButNothingIsWritten) {
    engine.store().SetInt("level", 4);
    StartOfferScene();
    offer().ClaimRightItem();
    EXPECT_TRUE(engine.log().Contains("Right Claim!"));
    EXPECT_FALSE(engine.store().HasKey("ninjalockstate"));
    EXPECT_FALSE(engine.store().HasKey("currPlayer"));
}

// Bruiser is owned and would play at once without an advertisement, so this covers both the direct
// path and the one that goes through the services.
TEST_F(FreeClaimTest, AnInactiveOfferClaimsNothing) {
    UseServices();
    engine.store().SetInt("level", 4);
    engine.store().SetInt("bruiserlockstate", 1);
    StartOfferScene();
    offer().object().SetActive(false);
    offer().ClaimLeftItem();
    offer().ClaimRightItem();
    EXPECT_FALSE(engine.store().HasKey("currPlayer"));
    EXPECT_EQ(services.Count("rewarded"), 0);
    EXPECT_FALSE(engine.log().Contains("Right Claim!"));
}

struct OfferAdCase {
    const char* name;
    bool first, second;  // the one completion, delivered twice
    bool claimed;
};

void PrintTo(const OfferAdCase& c, std::ostream* os) { *os << c.name; }

class OfferAdTest : public FreeClaimTest, public ::testing::WithParamInterface<OfferAdCase> {};

// One pending request blocks both sides, so three presses make one request and one log line. The
// callback is then called twice to check that only its first result counts.
TEST_P(OfferAdTest, OnePressAndOneCompletionPerAdvertisement) {
    const OfferAdCase& c = GetParam();
    UseServices();
    engine.store().SetInt("level", 4);
    StartOfferScene();  // no scene chooser: every claim says so in the log
    offer().ClaimRightItem();
    offer().ClaimRightItem();
    offer().ClaimLeftItem();
    EXPECT_EQ(services.Count("rewarded"), 1);
    EXPECT_EQ(engine.log().Count("Right Claim!"), 1);
    auto done = services.TakeRewarded();
    done(c.first);
    done(c.second);
    // GetInt gives 0 for a key that was never written, which is what an unearned claim leaves
    // behind.
    EXPECT_EQ(engine.store().GetInt("ninjalockstate"), c.claimed ? 1 : 0);
    EXPECT_FALSE(engine.store().HasKey("bruiserlockstate"));
    // Each attempt to go on to the next scene logs this line when no loader runs, so the count
    // shows how often the claim went through.
    EXPECT_EQ(engine.log().Count("No SceneLoader is running: the next scene cannot be loaded"), c.claimed ? 1 : 0);
    // The advertisement has ended: the next press asks again.
    offer().ClaimLeftItem();
    EXPECT_EQ(services.Count("rewarded"), 2);
}

INSTANTIATE_TEST_SUITE_P(Twice, OfferAdTest,
                         ::testing::Values(OfferAdCase{"EarnedTwice", true, true, true},
                                           OfferAdCase{"NotEarnedThenEarned", false, true, false}),
                         [](const ::testing::TestParamInfo<OfferAdCase>& p) { return std::string(p.param.name); });

// The new scene offers the same pair, so a completion wrongly passed on to it would show up as a
// saved ninja.
TEST_F(FreeClaimTest, ACompletionAfterTheSceneIsGoneIsIgnored) {
    UseServices();
    engine.store().SetInt("level", 4);
    StartOfferScene();
    offer().ClaimRightItem();
    StartOfferScene();  // a new scene replaces the one that asked
    ASSERT_TRUE(services.CompleteRewarded(true));
    EXPECT_FALSE(engine.store().HasKey("ninjalockstate"));
    EXPECT_FALSE(engine.store().HasKey("currPlayer"));
}

// The saved character reaches the controller through the offer's gamemanager reference. Without it
// the controller stays on bruiser although ninja is saved, while choosing the pair and claiming
// need only the store.
TEST_F(FreeClaimTest, WithoutItsGameControllerTheSavedCharacterIsNotAppliedButTheOfferWorks) {
    withController = false;
    engine.store().SetString("currPlayer", "ninja");
    engine.store().SetInt("level", 4);
    engine.store().SetInt("bruiserlockstate", 1);
    StartOfferScene();
    EXPECT_EQ(gm().currentCharacter, roster[0]);
    EXPECT_EQ(Offered(), "bruiser|ninja");
    EXPECT_TRUE(Shown("ButtonPanel/SelectLeft"));
    offer().ClaimLeftItem();
    EXPECT_EQ(engine.store().GetString("currPlayer"), "bruiser");
}

// The list now holds two entries for level 4, bruiser|ninja first and golem|bruiser last. The
// search does not stop at the first match, so the last one stands.
TEST_F(FreeClaimTest, TwoPairsForTheSameLevelOfferTheLater) {
    pairs.push_back({4, roster[2], roster[0]});
    engine.store().SetInt("level", 4);
    StartOfferScene();
    EXPECT_EQ(Offered(), "golem|bruiser");
    EXPECT_EQ(offer().leftIcon->sprite.name, "icons/golem");
}

struct NoPairCase {
    const char* name;
    bool randomFallback;
    bool emptyList;
};

void PrintTo(const NoPairCase& c, std::ostream* os) { *os << c.name; }

class NoPairTest : public FreeClaimTest, public ::testing::WithParamInterface<NoPairCase> {};

// No authored pair is for level 5, so an offer could come only from the random fallback: one case
// turns it off and the other leaves it nothing to pick from.
TEST_P(NoPairTest, WithoutAPairOnlyTheContinueButtonFollowsTheWin) {
    const NoPairCase& c = GetParam();
    randomFallback = c.randomFallback;
    if (c.emptyList) pairs.clear();
    engine.store().SetInt("level", 5);
    StartOfferScene();
    EXPECT_EQ(Offered(), "none");
    EXPECT_FALSE(Shown("Skip"));
    EXPECT_FALSE(Shown("Cont"));
    // Authored visible, so that hiding them shows.
    engine.activeScene().Find("ClaimPanel")->SetActive(true);
    engine.activeScene().Find("ButtonPanel")->SetActive(true);
    offer().OnGameOver();
    // 240 frames are 4 s, well past the 3.2 s by which an offer would have shown its skip button.
    Frames(240);
    EXPECT_FALSE(Shown("ClaimPanel"));
    EXPECT_FALSE(Shown("ButtonPanel"));
    EXPECT_TRUE(Shown("Cont"));
    EXPECT_FALSE(Shown("Skip"));
    // With no pair chosen there is no character behind either side, so both claims must return
    // without saving anything.
    offer().ClaimLeftItem();
    offer().ClaimRightItem();
    EXPECT_FALSE(engine.store().HasKey("currPlayer"));
}

INSTANTIATE_TEST_SUITE_P(Fallback, NoPairTest,
                         ::testing::Values(NoPairCase{"FallbackOff", false, false},
                                           NoPairCase{"FallbackOnButNoPairsAuthored", true, true}),
                         [](const ::testing::TestParamInfo<NoPairCase>& p) { return std::string(p.param.name); });

TEST_F(FreeClaimTest, TheRandomFallbackOffersSomeAuthoredPairChosenAnewInEveryScene) {
    randomFallback = true;
    pairs.push_back({9, roster[1], roster[2]});
    engine.store().SetInt("level", 5);
    std::set<std::string> offered;
    // The choice is random, so the test repeats it. With three equally likely pairs, twenty equal
    // picks in a row have a chance of about one in a billion.
    for (int scene = 0; scene < 20; ++scene) {
        StartOfferScene();
        offered.insert(Offered());
        EXPECT_FALSE(Shown("Skip"));
        EXPECT_FALSE(Shown("Cont"));
    }
    EXPECT_GT(offered.size(), 1u);
    // Lists the three pairs by hand; a change to the fixture's pairs must be repeated here.
    for (const auto& o : offered) EXPECT_TRUE(o == "bruiser|ninja" || o == "golem|ninja" || o == "ninja|golem") << o;
}

}  // namespace
