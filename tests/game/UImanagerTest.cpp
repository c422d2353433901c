// The HUD: panels at scene start, the level bar for the saved level, the gem
// counter, the upgrade button and the versus panel.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "flow/ABTestingHandler.h"
#include "hud/LevelIcon.h"
#include "hud/UImanager.h"
#include "hud/UpgradeButton.h"
#include "opponents/Enemy.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;

namespace {

// These tests put gems and levels into the settings store, start a scene, step frames by hand and
// read back what the HUD shows. A saved value has to be stored before the scene starts when the
// test is about what the start makes of it. Later changes go through the HUD's own calls, and
// sliding or counting values move only as frames run. Sixty default frames make one second, so a
// frame count also says how far an animation has come.
class UImanagerTest : public SpineFixture {
protected:
    // 'p' previous, 'c' current, 'n' next: the dots' tints in order.
    std::string DotTints() {
        std::string out;
        for (Transform* t : hud().levelIndicatorHolder->transform().children()) {
            const Color c = t->object().GetComponent<LevelIcon>()->image->color;
            // Tints are told apart by exact equality, tried in this order. A colour that is none
            // of the three gives '?', so a wrong tint shows in the compared string at its dot's
            // position.
            out += c == hud().previousLevelColor ? 'p' : c == hud().currentLevelColor ? 'c' : c == hud().nextLevelColor ? 'n' : '?';
        }
        return out;
    }
};

TEST_F(UImanagerTest, SceneStartHidesThePanelsShowsTheBalanceAndSlidesTheBarIn) {
    engine.store().SetInt("gem", 30);
    StartGameScene();
    EXPECT_FALSE(hud().gameLosePanel->activeSelf());
    EXPECT_FALSE(hud().gameWinPanel->activeSelf());
    EXPECT_EQ(GemLabel(), "30");
    Frames(30);
    // Half a second into the slide only a middle range is asked for, which leaves the easing curve
    // free. The end value is then checked exactly, at frame 61.
    EXPECT_GT(hud().levelBar->pivot.y, 0.3f);
    EXPECT_LT(hud().levelBar->pivot.y, 0.7f);
    Frames(31);
    EXPECT_FLOAT_EQ(hud().levelBar->pivot.y, 1);
}

struct BarCase {
    const char* name;
    // Counted from 0. A negative value leaves the key out of the store, as on a first start.
    int level;
    int perMonster;      // N as authored
    bool envSample;      // an A/B environment sample sets N to 3 before the bar is built
    std::string current, next;
    std::string tints;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class LevelBarTest : public UImanagerTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(LevelBarTest, ShowsTheGroupOfTheSavedLevelAndOneTintedDotPerLevel) {
    const BarCase& c = GetParam();
    if (c.level >= 0) engine.store().SetInt("level", c.level);
    setup.levelsPerMonster = c.perMonster;
    // The scene is started only after the sampling object has joined it, because the icons and
    // dots are checked right after the start, without a single frame.
    Scene& s = engine.NewScene("Game", false);
    BuildGame(s);
    if (c.envSample) {
        UseServices();
        services.samples = {"ENVCHANGE1"};
        s.CreateObject("AB")->AddComponent<ABTestingHandler>();
    }
    engine.StartScene(s);
    EXPECT_EQ(hud().currentLevel->sprite.name, c.current);
    EXPECT_EQ(hud().nextLevel->sprite.name, c.next);
    EXPECT_EQ(DotTints(), c.tints);
}

// The level divided by the group size gives the icon, and the remainder gives the current dot.
// Level 4 in groups of 5 is group 0, dot 4: m0 and "ppppc". In groups of 3 it is group 1, dot 1:
// m1 and "pcn". Level 40 is group 8, past the last icon, so both pictures stay at m5.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelBarTest,
    ::testing::Values(BarCase{"FreshInstall", -1, 5, false, "icons/m0", "icons/m1", "cnnnn"},
                      BarCase{"LastOfTheFirstGroup", 4, 5, false, "icons/m0", "icons/m1", "ppppc"},
                      BarCase{"FirstOfTheSecondGroup", 5, 5, false, "icons/m1", "icons/m2", "cnnnn"},
                      BarCase{"GroupsOfThreeFromTheSample", 4, 5, true, "icons/m1", "icons/m2", "pcn"},
                      BarCase{"PastTheIconsKeepsTheLast", 40, 5, false, "icons/m5", "icons/m5", "cnnnn"},
                      // 2147483647 is the third level of group 429496730: nothing wraps or rounds.
                      BarCase{"TheHighestLevel", INT_MAX, 5, false, "icons/m5", "icons/m5", "ppcnn"}),
    [](const ::testing::TestParamInfo<BarCase>& p) { return std::string(p.param.name); });

TEST_F(UImanagerTest, TheDotFrameTakesTheDotsWidthOnceTheyAreLaidOut) {
    StartGameScene();
    // The width is still 50 at the start; the fit needs one frame. Then 5 * 40 + 4 * 10 = 240.
    EXPECT_FLOAT_EQ(hud().levelIconHolder->size().x, 50);
    Frames(1);
    // Five dots of 40 pixels, 10 apart.
    EXPECT_FLOAT_EQ(hud().levelIconHolder->size().x, 240);
    EXPECT_FLOAT_EQ(hud().levelIconHolder->size().y, 60);
}

TEST_F(UImanagerTest, TheCounterRunsDownTruncatingAfterAPurchase) {
    StartGameScene();
    Frames(1);
    // The store already holds the balance after paying. UpdateGemCount gets the price and counts
    // from 30 + 12 = 42 down to the stored 30, 2.4 gems per 0.1 s frame.
    engine.store().SetInt("gem", 30);
    hud().UpdateGemCount(12);
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) {
        Frames(1, 0.1);
        shown.push_back(GemLabel());
    }
    // 42 down to 30 over 0.5 s: 39.6, 37.2, 34.8, 32.4, then 30.
    EXPECT_EQ(shown, (std::vector<std::string>{"39", "37", "34", "32", "30", "30"}));
}

TEST_F(UImanagerTest, APurchaseStopsOnlyTheCounterAndTheBarSlide) {
    StartGameScene();
    Frames(10);
    const float barBefore = hud().levelBar->pivot.y;
    // The slide must still be under way, or an unchanged pivot would prove nothing later.
    ASSERT_LT(barBefore, 1);
    float gemInFlight = 0;
    // An unrelated tween that has to reach its end, which it would not if a purchase stopped every
    // running tween.
    engine.tweens().Value([] { return 0.0f; }, 1, 1, [&](float v) { gemInFlight = v; });
    engine.store().SetInt("gem", 10);
    hud().UpdateGemCount(4);
    hud().UpdateGemCount(2);  // a second purchase takes over the counter
    Frames(120);
    EXPECT_FLOAT_EQ(hud().levelBar->pivot.y, barBefore);
    EXPECT_FLOAT_EQ(gemInFlight, 1);
    EXPECT_EQ(GemLabel(), "10");
}

TEST_F(UImanagerTest, EachCreditedGemIsSavedAndShown) {
    engine.store().SetInt("gem", 30);
    StartGameScene();
    hud().IncresegemCount();
    hud().IncresegemCount();
    EXPECT_EQ(engine.store().GetInt("gem", 0), 32);
    EXPECT_EQ(GemLabel(), "32");
    EXPECT_EQ(engine.journal().Count("gem-credited"), 2);
    EXPECT_EQ(engine.journal().Sum("gem-credited"), 2);
}

TEST_F(UImanagerTest, TheUpgradeButtonShowsItsPriceWithTheInlineSpriteAndItsLevel) {
    StartGameScene();
    hud().HideLevelUpgradeButton();
    EXPECT_FALSE(UpgradeButtonObject().activeSelf());
    // Icon, price, level. The button was hidden just before, so this call also has to activate it.
    hud().ShowLevelUpgradeButton(Sprite{"icons/ninja"}, 6, 2);
    EXPECT_TRUE(UpgradeButtonObject().activeSelf());
    EXPECT_EQ(UpgradeLevelText(), "LVL.2");
    EXPECT_EQ(UpgradePriceText(), "<sprite=0> 6");
    EXPECT_EQ(hud().levelUpgradeButton->gemNeeded->SpriteTags(), std::vector<int>{0});
    EXPECT_EQ(hud().levelUpgradeButton->playerIcon->sprite.name, "icons/ninja");
}

TEST_F(UImanagerTest, TheVersusPanelShowsBothLevelsAndAWinHidesIt) {
    engine.store().SetInt("bruiser", 6);
    StartGameScene();
    Frames(1);  // the level finds its boss
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    hud().ShowVsUI(vec3(0), vec3(0), red, blue);
    EXPECT_TRUE(hud().playerLevelDisplay->object().activeSelf());
    EXPECT_TRUE(hud().enemyLevelDisplay->object().activeSelf());
    EXPECT_TRUE(hud().vsDisplay->object().activeSelf());
    // The saved 6 counts from 0 and is shown as 7.
    EXPECT_EQ(hud().playerLevelLabel->text, "LVL.7");
    EXPECT_EQ(hud().enemyLevelLabel->text, "LVL.5");
    EXPECT_EQ(hud().playerLevelDisplay->transform().GetChild(0)->object().GetComponent<Image>()->color, red);
    EXPECT_EQ(hud().enemyLevelDisplay->transform().GetChild(0)->object().GetComponent<Image>()->color, blue);

    hud().GameWin();
    EXPECT_TRUE(hud().gameWinPanel->activeSelf());
    EXPECT_FALSE(hud().finalVsPanel->activeSelf());
}

}  // namespace
