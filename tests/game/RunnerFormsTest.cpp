// A level change on the runner: the form for the new level (respawned when
// the body changes, only resized when it does not), the level label, the
// floating label of the change and the level-up effect.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hud/FlyingText.h"
#include "platform/ui/Label.h"
#include "runner/PickObjects.h"
#include "runner/SubCharater.h"
#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;

namespace {

std::shared_ptr<GameEvent> Channel() {
    auto c = std::make_shared<GameEvent>();
    c->OnAssetEnable();
    return c;
}

class RunnerFormsTest : public SpineFixture {
protected:
    RunnerFormsTest() {
        floating = std::make_shared<Template>("LevelChange");
        SceneObject* text = floating->CreateObject("Text");
        floating->root().AddComponent<FlyingText>()->textLabel = text->AddComponent<Label>();
    }

    // The game scene, its first runner wired with the channels and the floating label, after `bought` upgrades.
    void Start(int bought = 0) {
        engine.store().SetInt(roster[0]->characterID, bought);
        Scene& s = engine.NewScene("Game", false);
        BuildGame(s);
        r = s.Find("Levels/Level0/Runner")->GetComponent<CharaterUpgradeSystem>();
        r->levelUp = levelUp;
        r->levelDowm = levelDowm;
        r->tranformUp = tranformUp;
        r->transformDown = transformDown;
        r->levelUpObject = floating;
        engine.StartScene(s);
        gm().updateCharacter.AddListener([this] { ++respawns; });
        Frames(1);
    }

    // The runner's form touches a new pickup of `change`; the pickup is returned.
    Ref<SceneObject> Pickup(int change) {
        SceneObject* p = engine.activeScene().CreateObject("Pickup");
        p->AddComponent<PickObjects>()->LEVEL_CHANGE = change;
        Contact c;
        c.other = p;
        r->OnCollisionCallback(c);
        return p;
    }

    SceneObject& Form() { return *r->currentCharacter; }
    float Scale() { return Form().transform().localScale().x; }
    std::string LevelLabel() { return Form().GetComponent<SubCharater>()->levelTextLabel->text; }
    int EffectReplays() { return Form().transform().Find("Effect")->object().GetComponent<EnableCounter>()->enables; }
    // The floating labels on the form's canvas, oldest first.
    std::vector<std::string> FloatingTexts() {
        std::vector<std::string> out;
        for (Transform* child : r->currentCanvas->children())
            if (FlyingText* t = child->object().GetComponent<FlyingText>()) out.push_back(t->textLabel->text);
        return out;
    }

    TemplateRef floating;
    std::shared_ptr<GameEvent> levelUp = Channel(), levelDowm = Channel(), tranformUp = Channel(),
                               transformDown = Channel();
    CharaterUpgradeSystem* r = nullptr;
    int respawns = 0;
};

struct RiseCase {
    int level;         // reached from level 1 by one pickup
    const char* form;  // "bruiser" forms at 1, 10, 25
    int index;
    bool respawned;
};

void PrintTo(const RiseCase& c, std::ostream* os) { *os << "to level " << c.level; }

class RunnerRiseTest : public RunnerFormsTest, public ::testing::WithParamInterface<RiseCase> {};

TEST_P(RunnerRiseTest, ARiseShowsTheFormOfTheGreatestThresholdNotAboveTheNewLevel) {
    const RiseCase& c = GetParam();
    Start();
    Ref<SceneObject> first(&Form());
    Pickup(c.level - 1);
    EXPECT_EQ(r->playerLevel, c.level);
    EXPECT_EQ(Form().name(), c.form);
    EXPECT_EQ(r->currentLevelUpdata.index, c.index);
    EXPECT_TRUE(first) << "an old form goes at the end of the frame";
    EXPECT_EQ(&Form() == first.get(), !c.respawned);
    EXPECT_EQ(tranformUp->calledCount, c.respawned ? 1 : 0);
    EXPECT_EQ(respawns, c.respawned ? 1 : 0);
    EXPECT_EQ(levelUp->calledCount, 1);
    EXPECT_EQ(LevelLabel(), "LVL." + std::to_string(c.level));
    EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"+" + std::to_string(c.level - 1)});
    EXPECT_EQ(EffectReplays(), 1);
    Frames(1);
    EXPECT_EQ(static_cast<bool>(first), !c.respawned);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, RunnerRiseTest,
                         ::testing::Values(RiseCase{9, "bruiser-1", 0, false}, RiseCase{10, "bruiser-10", 1, true},
                                           RiseCase{24, "bruiser-10", 1, true}, RiseCase{25, "bruiser-25", 2, true},
                                           RiseCase{10000000, "bruiser-25", 2, true}));

TEST_F(RunnerFormsTest, ALevelBelowTheFirstThresholdKeepsTheFormAndOnlyUpdatesTheLabels) {
    roster[0] = MakeCharacter("bruiser", {3, 10});
    Start(4);  // level 5: the form from 3
    ASSERT_EQ(Form().name(), "bruiser-3");
    Ref<SceneObject> form(&Form());
    Pickup(-3);
    EXPECT_EQ(r->playerLevel, 2);
    EXPECT_EQ(&Form(), form.get());
    EXPECT_EQ(r->currentLevelUpdata.id, 3);
    EXPECT_EQ(LevelLabel(), "LVL.2");
    EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"-3"});
    EXPECT_EQ(EffectReplays(), 1);
    EXPECT_EQ(transformDown->calledCount, 0);
    EXPECT_EQ(respawns, 0);
}

TEST_F(RunnerFormsTest, WithinOneBodyTheFormOnlyChangesSize) {
    roster[0] = MakeCharacter("bruiser", {1, 5}, {1, 2});
    roster[0]->levelUpCharater[1].objectToSpawn = roster[0]->levelUpCharater[0].objectToSpawn;
    Start();
    Ref<SceneObject> form(&Form());
    ASSERT_FLOAT_EQ(Scale(), 1);
    Pickup(4);  // level 5: the second entry, same body, scale 2
    EXPECT_EQ(r->currentLevelUpdata.index, 1);
    Frames(15);  // a quarter second of the 0.5 s tween
    EXPECT_GT(Scale(), 1.05f);
    EXPECT_LT(Scale(), 1.95f);
    Frames(20);
    EXPECT_FLOAT_EQ(Scale(), 2);
    Pickup(-2);  // level 3: back to the first entry's size
    Frames(35);
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_EQ(&Form(), form.get());
    EXPECT_EQ(respawns, 0);
    EXPECT_EQ(tranformUp->calledCount, 0);
    EXPECT_EQ(transformDown->calledCount, 0);
    EXPECT_EQ(EffectReplays(), 2);
}

TEST_F(RunnerFormsTest, CrossingIntoAnotherBodyRespawnsAtTheOldSizeAndGrowsOrShowsAtOnceAtSizeOne) {
    Start();
    Pickup(9);  // level 10: "bruiser-10", scale 1.5
    EXPECT_EQ(Form().name(), "bruiser-10");
    EXPECT_FLOAT_EQ(Scale(), 1);  // the old form's size
    Frames(15);
    EXPECT_GT(Scale(), 1.05f);
    EXPECT_LT(Scale(), 1.45f);
    Frames(20);
    EXPECT_FLOAT_EQ(Scale(), 1.5f);
    EXPECT_EQ(tranformUp->calledCount, 1);
    EXPECT_EQ(runner().transform().childCount(), 2);  // one form, one canvas

    Pickup(-5);  // level 5: "bruiser-1", whose target of exactly 1 shows at once
    EXPECT_EQ(Form().name(), "bruiser-1");
    EXPECT_FLOAT_EQ(Scale(), 0.7f);
    Frames(1);
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_EQ(transformDown->calledCount, 1);
    EXPECT_EQ(tranformUp->calledCount, 1);
    EXPECT_EQ(respawns, 2);
    EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"-5"});  // on the new form's canvas
}

TEST_F(RunnerFormsTest, AFallBelowLevelOneStopsAtOneAndStillShowsTheWholeFall) {
    roster[0] = MakeCharacter("bruiser", {1, 2});
    Start(1);  // level 2
    ASSERT_EQ(Form().name(), "bruiser-2");
    Pickup(-3);
    EXPECT_EQ(r->playerLevel, 1);
    EXPECT_EQ(Form().name(), "bruiser-1");  // the lookup ran for the clamped level
    EXPECT_EQ(LevelLabel(), "LVL.1");
    EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"-3"});
    EXPECT_EQ(levelDowm->calledCount, 1);
    EXPECT_EQ(levelUp->calledCount, 0);
    EXPECT_EQ(transformDown->calledCount, 1);
}

TEST_F(RunnerFormsTest, APickupOfZeroIsRemovedAndNothingElseHappens) {
    Start(4);  // level 5
    Ref<SceneObject> form(&Form());
    Ref<SceneObject> pickup = Pickup(0);
    Frames(1);
    EXPECT_FALSE(pickup);
    EXPECT_EQ(r->playerLevel, 5);
    EXPECT_EQ(&Form(), form.get());
    EXPECT_TRUE(FloatingTexts().empty());
    EXPECT_EQ(levelUp->calledCount + levelDowm->calledCount, 0);
    EXPECT_EQ(EffectReplays(), 0);
    EXPECT_EQ(LevelLabel(), "LVL.5");
}

TEST_F(RunnerFormsTest, ChangingTheCharacterRespawnsItsFormForItsStoredLevel) {
    Start();
    engine.store().SetInt("ninja", 5);  // level 6: the ninja's form from 5
    r->ChangeCharacter(roster[1]);
    EXPECT_EQ(r->characterData, roster[1]);
    EXPECT_EQ(r->playerLevel, 6);
    EXPECT_EQ(Form().name(), "ninja-5");
    EXPECT_EQ(LevelLabel(), "LVL.6");
}

}  // namespace
