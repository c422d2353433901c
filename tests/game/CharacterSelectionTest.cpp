// The start menu's character selection: the roster built from the saved
// ownership values, browsing on the runner, selecting, and claiming an
// earned character after a rewarded advertisement.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "collection/ChangeCharacter.h"
#include "platform/ui/Button.h"
#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;

namespace {

// Sets up the menu scene around three characters: the base fixture supplies bruiser and ninja as
// roster[0] and roster[1], and golem joins them as roster[2]. A test first writes values such as
// "ninjalockstate" to the store and then calls StartMenu, because the menu turns them into its
// roster at scene start. After that it acts through Click or the menu's own operations and checks
// the saved values, the runner and the told_ count.
class SelectionTest : public SpineFixture {
protected:
    SelectionTest() { roster.push_back(MakeCharacter("golem", {1})); }

    // The game scene with the start menu and the selection view; "bruiser" is the initial character.
    ChangeCharacter& StartMenu() {
        Scene& s = engine.NewScene("Game", false);
        BuildGame(s);
        SceneObject* menu = s.CreateObject("Menu");
        auto* c = menu->AddComponent<ChangeCharacter>();
        auto child = [&](const char* name) { return s.CreateObject(name, &menu->transform()); };
        auto button = [&](const char* name) { return Ref<Button>(child(name)->AddComponent<Button>()); };
        c->gamemanager = s.Find("Game")->GetComponent<Gamemanager>();
        c->startButton = child("Start");
        c->tutorialPanel = child("Tutorial");
        c->nextButton = button("Next");
        c->prevButton = button("Prev");
        c->monsterButton = button("Monster");
        c->selectButton = button("Select");
        c->claimButton = button("Claim");
        c->initialCharacter = roster[0];
        c->characters = {{roster[2], 1}};  // authored entries are discarded at scene start
        // A stale position beyond the end of the rosters used here, so an index of 0 after the
        // start shows that it was reset.
        c->index = 5;
        engine.StartScene(s);
        // Counting begins after StartScene, so firings raised by the start itself are left out.
        told_ = 0;
        gm().updateCharacter.AddListener([this] { ++told_; });
        menu_ = c;
        return *c;
    }
    ChangeCharacter& menu() { return *menu_; }
    bool Shown(const char* name) { return engine.activeScene().Find(std::string("Menu/") + name)->activeSelf(); }
    // StartMenu gives the buttons no handlers, so a click that has an effect also shows that the
    // menu hooked the button up itself. The name must be one of the children StartMenu creates.
    bool Click(const char* name) {
        return engine.activeScene().Find(std::string("Menu/") + name)->GetComponent<Button>()->Click();
    }
    // Writes each entry as id and ownership value, for example "ninja:-1", so one comparison
    // covers order, duplicates and values.
    std::vector<std::string> RosterIds() {
        std::vector<std::string> ids;
        for (auto& e : menu().characters) ids.push_back(e.chr->characterID + ":" + std::to_string(e.id));
        return ids;
    }
    std::string ShownOnRunner() { return runner().characterData ? runner().characterData->characterID : ""; }

    Ref<ChangeCharacter> menu_;
    int told_ = 0;  // updateCharacter firings (every form spawn on the runner raises it too)
};

// With no ownership value saved, the initial character still joins with value 1. A single entry
// leaves nothing to browse, so the button that opens the view stays hidden.
TEST_F(SelectionTest, AFreshInstallHasOnlyTheInitialCharacterAndNoSelectionButton) {
    StartMenu();
    EXPECT_EQ(RosterIds(), (std::vector<std::string>{"bruiser:1"}));
    EXPECT_EQ(menu().index, 0);
    EXPECT_FALSE(Shown("Monster"));
    for (const char* hidden : {"Next", "Prev", "Select", "Claim"}) EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_TRUE(Shown("Start"));
    EXPECT_TRUE(Shown("Tutorial"));
}

// An empty optional leaves the key out of the store altogether, which is a different start from a
// saved 0.
struct RosterCase {
    const char* name;
    std::optional<int> ninja;  // "ninjalockstate"
    std::optional<int> golem;  // "golemlockstate"
    std::vector<std::string> roster;
};

// GoogleTest picks this up to print the parameter; without it a failure would show the struct's
// raw bytes.
void PrintTo(const RosterCase& c, std::ostream* os) { *os << c.name; }

class RosterTest : public SelectionTest, public ::testing::WithParamInterface<RosterCase> {};

TEST_P(RosterTest, OnlyOwnedAndEarnedCharactersJoinInListOrder) {
    const RosterCase& c = GetParam();
    if (c.ninja) engine.store().SetInt("ninjalockstate", *c.ninja);
    if (c.golem) engine.store().SetInt("golemlockstate", *c.golem);
    StartMenu();
    EXPECT_EQ(RosterIds(), c.roster);
    // The selection button needs at least two entries, whether the second is owned or just earned.
    EXPECT_EQ(Shown("Monster"), c.roster.size() >= 2);
}

// A saved 1 or -1 lets a character in and the entry keeps that value; 0, 2, -2 or no key keep it
// out. In OnlyTheLater golem takes second place, so a character left out leaves no gap.
INSTANTIATE_TEST_SUITE_P(
    Values, RosterTest,
    ::testing::Values(RosterCase{"Locked", 0, std::nullopt, {"bruiser:1"}},
                      RosterCase{"OtherValues", 2, -2, {"bruiser:1"}},
                      RosterCase{"Earned", -1, std::nullopt, {"bruiser:1", "ninja:-1"}},
                      RosterCase{"OwnedAndEarned", -1, 1, {"bruiser:1", "ninja:-1", "golem:1"}},
                      RosterCase{"OnlyTheLater", std::nullopt, -1, {"bruiser:1", "golem:-1"}}),
    [](const ::testing::TestParamInfo<RosterCase>& p) { return std::string(p.param.name); });

TEST_F(SelectionTest, OpeningTheViewSitsOnTheCurrentCharacterAndNextShowsTheEarnedOneWithTheClaimButton) {
    engine.store().SetInt("ninjalockstate", -1);
    StartMenu();
    ASSERT_TRUE(Shown("Monster"));
    ASSERT_TRUE(Click("Monster"));
    EXPECT_EQ(menu().index, 0);
    EXPECT_TRUE(View("MenuCam").activeSelf());
    EXPECT_FALSE(View("StartCam").activeSelf());
    EXPECT_FALSE(Shown("Start"));
    EXPECT_FALSE(Shown("Tutorial"));
    EXPECT_FALSE(Shown("Monster"));
    EXPECT_TRUE(Shown("Next"));
    EXPECT_TRUE(Shown("Prev"));
    EXPECT_TRUE(Shown("Select"));
    EXPECT_FALSE(Shown("Claim"));

    // Moves from index 0 to 1. Ninja was saved as -1, earned but not owned, so the claim button
    // takes the place of the select button.
    ASSERT_TRUE(Click("Next"));
    EXPECT_EQ(ShownOnRunner(), "ninja");
    EXPECT_EQ(runner().currentCharacter->name(), "ninja-1");
    EXPECT_FALSE(Shown("Select"));
    EXPECT_TRUE(Shown("Claim"));
    // Browsing only shows: nothing saved, the current character stays.
    EXPECT_FALSE(engine.store().HasKey("currPlayer"));
    EXPECT_EQ(gm().currentCharacter, roster[0]);
}

// The roster is bruiser, ninja, golem, and the controller is switched to golem behind the menu's
// back. ChangeSkin must look the current character up again, which gives index 2 and not the 0 set
// at start.
TEST_F(SelectionTest, OpeningTheViewFindsACurrentCharacterFurtherDownTheRoster) {
    engine.store().SetInt("ninjalockstate", 1);
    engine.store().SetInt("golemlockstate", 1);
    StartMenu();
    gm().SetCharacter("golem");
    menu().ChangeSkin();
    EXPECT_EQ(menu().index, 2);
}

// The steps run from index 0 in a roster of bruiser, ninja and golem, where golem is the one still
// to be claimed.
struct BrowseCase {
    const char* name;
    std::vector<char> steps;  // 'n' Next, 'p' Prev
    std::string shown;        // on the runner afterwards
    int index;
};

void PrintTo(const BrowseCase& c, std::ostream* os) { *os << c.name; }

class BrowseTest : public SelectionTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(BrowseTest, BrowsingWrapsAroundTheRoster) {
    const BrowseCase& c = GetParam();
    engine.store().SetInt("ninjalockstate", 1);
    engine.store().SetInt("golemlockstate", -1);
    StartMenu();
    ASSERT_TRUE(Click("Monster"));
    for (char step : c.steps) ASSERT_TRUE(Click(step == 'n' ? "Next" : "Prev"));
    EXPECT_EQ(menu().index, c.index);
    EXPECT_EQ(ShownOnRunner(), c.shown);
    // Which button shows depends on the entry reached: golem is saved as -1 and the other two
    // count as owned.
    EXPECT_EQ(Shown("Claim"), c.shown == "golem");
    EXPECT_EQ(Shown("Select"), c.shown != "golem");
}

// Three Next steps go 0, 1, 2, 0 and two Prev steps go 0, 2, 1, so both ends of the list are
// crossed.
INSTANTIATE_TEST_SUITE_P(Steps, BrowseTest,
                         ::testing::Values(BrowseCase{"NextOnce", {'n'}, "ninja", 1},
                                           BrowseCase{"NextFromTheLastShowsTheFirst", {'n', 'n', 'n'}, "bruiser", 0},
                                           BrowseCase{"PrevFromTheFirstShowsTheLast", {'p'}, "golem", 2},
                                           BrowseCase{"PrevTwiceFromTheFirst", {'p', 'p'}, "ninja", 1},
                                           BrowseCase{"ThereAndBack", {'n', 'p'}, "bruiser", 0}),
                         [](const ::testing::TestParamInfo<BrowseCase>& p) { return std::string(p.param.name); });

TEST_F(SelectionTest, SelectingAnOwnedCharacterSavesItTellsTheListenersAndClosesTheView) {
    engine.store().SetInt("ninjalockstate", 1);
    StartMenu();
    ASSERT_TRUE(Click("Monster"));
    ASSERT_TRUE(Click("Next"));
    // Next has just spawned ninja on the runner, which fires updateCharacter too. Clearing the
    // count here makes the 1 expected below belong to Select alone.
    told_ = 0;
    ASSERT_TRUE(Click("Select"));
    EXPECT_EQ(engine.store().GetString("currPlayer"), "ninja");
    EXPECT_EQ(gm().currentCharacter, roster[1]);
    EXPECT_EQ(told_, 1);
    EXPECT_TRUE(Shown("Start"));
    EXPECT_TRUE(Shown("Tutorial"));
    EXPECT_TRUE(Shown("Monster"));
    for (const char* hidden : {"Next", "Prev", "Select", "Claim"}) EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_TRUE(View("MenuCam").activeSelf());  // the run start leaves the menu view
    // An owned character is selected without asking for an advertisement.
    EXPECT_EQ(services.Count("rewarded"), 0);
}

// Claims run in two halves: the press asks for a rewarded advertisement, and the test later
// delivers its completion with true for earned or false for not earned.
class ClaimTest : public SelectionTest {
protected:
    // Earned ninja shown in the open view, its claim button pressed.
    void PressClaimOnNinja() {
        UseServices();
        engine.store().SetInt("ninjalockstate", -1);
        StartMenu();
        ASSERT_TRUE(Click("Monster"));
        ASSERT_TRUE(Click("Next"));
        ASSERT_TRUE(Click("Claim"));
        // A failed ASSERT leaves this helper but not the test that called it, so a later failure
        // in that test may have its cause here.
        ASSERT_EQ(services.waitingRewarded(), 1u);
        told_ = 0;
    }
};

TEST_F(ClaimTest, AnEarnedRewardOwnsTheCharacterSelectsItAndTellsTheListeners) {
    PressClaimOnNinja();
    EXPECT_EQ(engine.store().GetInt("ninjalockstate"), -1);  // nothing before the advertisement ends
    ASSERT_TRUE(services.CompleteRewarded(true));
    EXPECT_EQ(engine.store().GetInt("ninjalockstate"), 1);
    EXPECT_EQ(engine.store().GetString("currPlayer"), "ninja");
    // The entry in the open menu must change from -1 to 1 along with the saved value, since the
    // roster is not rebuilt until a scene starts.
    EXPECT_EQ(menu().characters[1].id, 1);
    EXPECT_EQ(gm().currentCharacter, roster[1]);
    EXPECT_EQ(told_, 1);
    EXPECT_FALSE(Shown("Next"));
    EXPECT_FALSE(Shown("Claim"));
    EXPECT_TRUE(Shown("Start"));
}

// An unearned completion must still end the pending request, or the second press would be
// swallowed. Count adds up all requests, so it reaches 2.
TEST_F(ClaimTest, ARewardNotEarnedChangesNothingAndAnotherTryAsksAgain) {
    PressClaimOnNinja();
    ASSERT_TRUE(services.CompleteRewarded(false));
    EXPECT_EQ(engine.store().GetInt("ninjalockstate"), -1);
    EXPECT_FALSE(engine.store().HasKey("currPlayer"));
    EXPECT_EQ(told_, 0);
    EXPECT_TRUE(Shown("Next"));
    EXPECT_TRUE(Shown("Claim"));
    EXPECT_EQ(ShownOnRunner(), "ninja");
    ASSERT_TRUE(Click("Claim"));
    EXPECT_EQ(services.Count("rewarded"), 2);
}

// UseServices is not called here, so there is nothing to show an advertisement; the claim must
// leave the saved -1 and the button as they are.
TEST_F(ClaimTest, WithoutServicesAClaimDoesNothing) {
    engine.store().SetInt("ninjalockstate", -1);
    StartMenu();
    menu().ChangeSkin();
    menu().Next();
    menu().Claim();
    EXPECT_EQ(engine.store().GetInt("ninjalockstate"), -1);
    EXPECT_TRUE(Shown("Claim"));
}

// The button still accepts the click, but the menu ignores it while a request is pending, so one
// completion leads to one claim and one event.
TEST_F(ClaimTest, ASecondPressDuringTheAdvertisementAsksForNoSecondOne) {
    PressClaimOnNinja();
    ASSERT_TRUE(Click("Claim"));
    EXPECT_EQ(services.Count("rewarded"), 1);
    ASSERT_TRUE(services.CompleteRewarded(true));
    EXPECT_EQ(told_, 1);
}

// The two flags are the earned results passed to the same callback, one after the other.
struct DeliveryCase {
    const char* name;
    bool first, second;  // the one completion delivered twice
    bool claimed;
};

void PrintTo(const DeliveryCase& c, std::ostream* os) { *os << c.name; }

class DeliveryTest : public ClaimTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(DeliveryTest, ACompletionIsHandledOnce) {
    const DeliveryCase& c = GetParam();
    PressClaimOnNinja();
    // TakeRewarded hands over the callback itself, so the test can call it twice. The first call
    // settles the request: earned twice fires the event once, and an earned result after an
    // unearned one leaves ninja at -1.
    auto done = services.TakeRewarded();
    done(c.first);
    done(c.second);
    EXPECT_EQ(engine.store().GetInt("ninjalockstate"), c.claimed ? 1 : -1);
    EXPECT_EQ(told_, c.claimed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Twice, DeliveryTest,
                         ::testing::Values(DeliveryCase{"EarnedTwice", true, true, true},
                                           DeliveryCase{"NotEarnedThenEarned", false, true, false}),
                         [](const ::testing::TestParamInfo<DeliveryCase>& p) { return std::string(p.param.name); });

// The request outlives the menu that made it. Its callback still runs, but must find the menu gone
// and write nothing.
TEST_F(ClaimTest, ACompletionAfterTheMenuIsGoneIsIgnored) {
    PressClaimOnNinja();
    engine.DestroyImmediate(engine.activeScene().Find("Menu"));
    ASSERT_TRUE(services.CompleteRewarded(true));
    EXPECT_EQ(engine.store().GetInt("ninjalockstate"), -1);
    EXPECT_EQ(told_, 0);
}

// The initial character is added without checking whether the saved values list it as well, so
// bruiser fills index 0 and 1. The search for the current character keeps the last match, hence
// index 1.
TEST_F(SelectionTest, AnInitialCharacterListedAsOwnedTooIsInTheRosterTwiceAndTheViewOpensOnTheLater) {
    engine.store().SetInt("bruiserlockstate", 1);
    engine.store().SetInt("ninjalockstate", 1);
    StartMenu();
    EXPECT_EQ(RosterIds(), (std::vector<std::string>{"bruiser:1", "bruiser:1", "ninja:1"}));
    menu().ChangeSkin();
    EXPECT_EQ(menu().index, 1);
}

// Built by hand because StartMenu sets an initial character. The buttons and panels stay unset
// too, so the operations must cope without them. Ninja is the sole entry, so Next can land nowhere
// else.
TEST_F(SelectionTest, WithoutAnInitialCharacterTheRosterSaysSoAndBrowsingStillWorks) {
    engine.store().SetInt("ninjalockstate", 1);
    Scene& s = engine.NewScene("Game", false);
    BuildGame(s);
    auto* c = s.CreateObject("Menu")->AddComponent<ChangeCharacter>();
    c->gamemanager = s.Find("Game")->GetComponent<Gamemanager>();
    engine.StartScene(s);
    EXPECT_TRUE(engine.log().ContainsWarning(
        "ChangeCharacter \"Menu\" has no initialCharacter; the roster starts without it"));
    ASSERT_EQ(c->characters.size(), 1u);
    c->ChangeSkin();
    c->Next();
    c->Select();
    EXPECT_EQ(engine.store().GetString("currPlayer"), "ninja");
}

}  // namespace
