// The runner's set-up: the character it takes, its starting level, the form
// for that level, respawning and growing on a rebuild, and the level-up effect.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "platform/animation/Animator.h"
#include "platform/paths/PathCreator.h"
#include "platform/ui/Label.h"
#include "runner/SubCharater.h"
#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;

namespace {

// The helpers look the form up anew on each call, because UpdateCharacter replaces
// currentCharacter. A reference kept from before a rebuild belongs to the form that was replaced,
// so tests that compare old and new keep their own handle to the old one.
class RunnerSpineTest : public SpineFixture {
protected:
    SceneObject& Form() { return *runner().currentCharacter; }
    // Needs a started scene whose form carries a SubCharater with a label: neither pointer is
    // checked on the way to the text.
    std::string FormLabel() { return Form().GetComponent<SubCharater>()->levelTextLabel->text; }
    SceneObject& Effect() { return Form().transform().Find("Effect")->object(); }
};

TEST_F(RunnerSpineTest, AFreshInstallStartsAtLevelOneWithTheFirstFormAndItsEffectHidden) {
    StartGameScene();
    EXPECT_EQ(runner().characterData, roster[0]);
    EXPECT_EQ(runner().playerLevel, 1);
    EXPECT_EQ(Form().name(), "bruiser-1");
    EXPECT_EQ(FormLabel(), "LVL.1");
    EXPECT_FALSE(runner().isGameStart);
    EXPECT_FALSE(runner().isPlayerDead);
    // Active in the template, hidden as soon as the form exists: never enabled.
    EXPECT_FALSE(Effect().activeSelf());
    // activeSelf alone could not tell an effect that was hidden before it ever ran from one that
    // flashed up and was then switched off. The enable count of 0 can.
    EXPECT_EQ(Effect().GetComponent<EnableCounter>()->enables, 0);
    // The form's pieces went to the runner.
    EXPECT_EQ(runner().currentheadBone.get(), &Form().transform().Find("Head")->object().transform());
    // The canvas hangs from the runner and not from the form, so a rebuild has to replace it
    // separately from the form.
    EXPECT_EQ(runner().currentCanvas->parent(), &runner().transform());
    EXPECT_EQ(runner().movementSpeed, 5);
    EXPECT_EQ(runner().punchTimeMovementSpeed, 2);
    EXPECT_EQ(runner().numberOfDance, 3);
}

// One row of the form table's boundary check. index counts from 0 and is the position in
// levelUpCharater as well as the value the entry itself must hold.
struct FormCase {
    int bought;          // upgrades stored for the character
    int level;           // the runner's level: bought + 1
    int index;           // form-table entry chosen
    const char* form;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// FormCase. The text then appears in the report of a failing case.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.bought << " upgrades"; }

class FormLookupTest : public RunnerSpineTest, public ::testing::WithParamInterface<FormCase> {};

// With 9 upgrades stored the level is 10 and entry 1 is chosen; with 23 it is 24 and still entry
// 1; with 24 it is 25 and entry 2 takes over.
TEST_P(FormLookupTest, TheGreatestThresholdNotAboveTheLevelChoosesTheForm) {
    const FormCase& c = GetParam();
    // Stored before the scene starts, because the runner works out its level and spawns its form
    // during set-up.
    engine.store().SetInt("bruiser", c.bought);
    StartGameScene();
    EXPECT_EQ(runner().playerLevel, c.level);
    EXPECT_EQ(runner().GetPlayerLevel(), c.level);
    EXPECT_EQ(runner().currentLevelUpdata.index, c.index);
    // The entry at that position must name the same index, so a table whose order and index fields
    // disagree fails here even if the runner picked consistently.
    EXPECT_EQ(roster[0]->levelUpCharater[static_cast<size_t>(c.index)].index, c.index);
    EXPECT_EQ(Form().name(), c.form);
    EXPECT_EQ(FormLabel(), "LVL." + std::to_string(c.level));
}

// The first four rows sit in pairs on either side of a threshold, 9 and 10, then 24 and 25. The
// last one lies far past the final threshold, where the last form has to stay.
INSTANTIATE_TEST_SUITE_P(Thresholds, FormLookupTest,
                         ::testing::Values(FormCase{8, 9, 0, "bruiser-1"}, FormCase{9, 10, 1, "bruiser-10"},
                                           FormCase{23, 24, 1, "bruiser-10"}, FormCase{24, 25, 2, "bruiser-25"},
                                           FormCase{9999999, 10000000, 2, "bruiser-25"}));

// The choice runs in opposite directions: a level-based runner passes its own character to the
// game manager, otherwise the manager's choice replaces the one the runner was authored with. Both
// sides are checked each time so that they cannot drift apart.
TEST_F(RunnerSpineTest, ALevelBasedRunnerImposesItsCharacterOtherwiseItTakesTheChosenOne) {
    setup.levelBasedCharacter = true;  // the runners are authored with the ninja
    StartGameScene();
    EXPECT_EQ(gm().currentCharacter, roster[1]);
    EXPECT_EQ(runner().characterData, roster[1]);
    EXPECT_EQ(Form().name(), "ninja-1");

    // Not level-based: the runner authored with the ninja plays the chosen bruiser.
    setup.levelBasedCharacter = false;
    // Built by hand because the runner's character has to be changed after the objects exist and
    // before StartScene runs their set-up.
    Scene& s = engine.NewScene("Game", false);
    BuildGame(s);
    s.Find("Levels/Level0/Runner")->GetComponent<CharaterUpgradeSystem>()->characterData = roster[1];
    engine.StartScene(s);
    EXPECT_EQ(gm().currentCharacter, roster[0]);
    EXPECT_EQ(runner().characterData, roster[0]);
    EXPECT_EQ(Form().name(), "bruiser-1");
}

TEST_F(RunnerSpineTest, ARebuildAcrossFormsRespawnsAtTheOldSizeAndGrowsToTheNewOne) {
    engine.store().SetInt("bruiser", 8);  // level 9: the first form, scale 1
    StartGameScene();
    // A form spawned at scene start stands at 0.7 of its size until the next step, so one frame
    // has to pass before its scale is a sound starting point.
    Frames(1);
    ASSERT_FLOAT_EQ(Form().transform().localScale().x, 1);
    // A Ref turns false once its object is destroyed, which is what the later check relies on. The
    // canvas pointer beside it serves for comparing addresses and is never dereferenced.
    Ref<SceneObject> oldForm(&Form());
    Transform* oldCanvas = runner().currentCanvas.get();
    int announced = 0;
    gm().updateCharacter.AddListener([&] { ++announced; });

    engine.store().SetInt("bruiser", 9);  // level 10: the second form, scale 1.5
    runner().UpdateCharacter();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(runner().playerLevel, 10);
    EXPECT_EQ(Form().name(), "bruiser-10");
    EXPECT_EQ(FormLabel(), "LVL.10");
    // The new form begins at the old form's scale of 1. Treated like a first form it would begin
    // at 0.7 * 1.5 = 1.05.
    EXPECT_FLOAT_EQ(Form().transform().localScale().x, 1);
    Frames(15);  // a quarter second into the 0.5 s growth
    // Even growth would stand at 1.25 here. The wide bounds leave the easing open and rule out a
    // form still at the start or already at the end.
    EXPECT_GT(Form().transform().localScale().x, 1.05f);
    EXPECT_LT(Form().transform().localScale().x, 1.45f);
    EXPECT_FALSE(oldForm) << "the old form is gone";
    EXPECT_EQ(runner().currentCanvas->parent(), &runner().transform());
    EXPECT_NE(runner().currentCanvas.get(), oldCanvas);
    // Together with the 15 frames before, this makes 35, about 0.58 s, which is past the end of
    // the growth.
    Frames(20);
    EXPECT_FLOAT_EQ(Form().transform().localScale().x, 1.5f);
    // The old canvas was a child of the runner too, so a rebuild that removed the old form alone
    // would leave three children.
    EXPECT_EQ(runner().transform().childCount(), 2);  // the new form and its canvas
}

// Shrinking from 1.5 to a target of 1 does not start from the old size as the growing rebuild
// does. The form takes the first-form route: 0.7 * 1 at once, then the full 1 after a single step.
TEST_F(RunnerSpineTest, ARebuildToATargetOfExactlyOneShowsAtFullSizeAtOnce) {
    engine.store().SetInt("bruiser", 9);  // level 10: the second form, scale 1.5
    StartGameScene();
    Frames(1);
    ASSERT_FLOAT_EQ(Form().transform().localScale().x, 1.5f);
    // The argument is a position in the roster. The runner has rebuilt by the time the call
    // returns, as the name is checked without a frame in between.
    gm().UpdateCharacter(1);  // the ninja's first form, scale 1
    EXPECT_EQ(Form().name(), "ninja-1");
    EXPECT_FLOAT_EQ(Form().transform().localScale().x, 0.7f);
    Frames(1);
    EXPECT_FLOAT_EQ(Form().transform().localScale().x, 1);
}

TEST_F(RunnerSpineTest, TheFirstFormShowsAtFullSizeFromTheNextStepWithTheSelectedCharactersFactor) {
    // Set before the start because the spawn already uses it: 1 * 2 gives a target of 2, and 0.7
    // of that is 1.4.
    roster[0]->AdjustScaleFactor = 2;
    StartGameScene();
    EXPECT_FLOAT_EQ(Form().transform().localScale().x, 1.4f);  // 0.7 of the target
    Frames(1);
    EXPECT_FLOAT_EQ(Form().transform().localScale().x, 2);
}

TEST_F(RunnerSpineTest, TheLevelUpEffectIsReplayed) {
    StartGameScene();
    runner().SpawnLevelUpEffect();
    EXPECT_TRUE(Effect().activeSelf());
    EXPECT_EQ(Effect().GetComponent<EnableCounter>()->enables, 1);
    // The effect is already active at this point, and activating an active object enables nothing.
    // The count reaches 2 only if the call switches the effect off and on again.
    runner().SpawnLevelUpEffect();
    EXPECT_EQ(Effect().GetComponent<EnableCounter>()->enables, 2);
}

TEST_F(RunnerSpineTest, WithoutACharacterTheLevelIsUnknown) {
    StartGameScene();
    runner().characterData.reset();
    EXPECT_EQ(runner().GetPlayerLevel(), -1);
    runner().UpdateCharacter();
    // The -1 that GetPlayerLevel reports for a missing character must not end up in playerLevel,
    // which reads 1 here. The warning names that same level.
    EXPECT_EQ(runner().playerLevel, 1);
    EXPECT_TRUE(engine.log().ContainsWarning("Runner \"Levels/Level0/Runner\": no form for level 1; the form stays"));
}

TEST_F(RunnerSpineTest, TheVictoryDanceDrawsOneOfTheFormsDances) {
    StartGameScene();
    runner().GameWin();
    EXPECT_TRUE(engine.log().ContainsWarning("no parameter!"));
    // Without this the warning from the first GameWin would still be in the log and fail the check
    // after the second.
    engine.log().Clear();
    // With an animator (no controller: the parameters are unknown, which the animator itself reports).
    auto* animator = runner().object().AddComponent<Animator>();
    runner().animController = animator;
    runner().GameWin();
    EXPECT_FALSE(engine.log().ContainsWarning("no parameter!"));
    // The dance is a random draw, so the test checks the range and not a value: from 0 up to but
    // not including 3, the numberOfDance seen at set-up.
    EXPECT_GE(animator->GetFloat("DanceFact"), 0.0f);
    EXPECT_LT(animator->GetFloat("DanceFact"), 3.0f);
}

TEST_F(RunnerSpineTest, WithAPathTheRunnerStandsOnItUprightAndMeasuresItsEnd) {
    Scene& s = engine.NewScene("Game", false);
    BuildGame(s);
    SceneObject* track = s.CreateObject("Track");
    auto* path = track->AddComponent<PathCreator>();
    // A straight track along z makes the distance along the path equal to the z coordinate. The
    // runner at z 20 should measure 20 and the end at z 80 should measure 80, while their sideways
    // offsets of 1 and 3 drop out.
    path->points = {vec3(0, 0, 0), vec3(0, 0, 50), vec3(0, 0, 100)};
    SceneObject* end = s.CreateObject("End");
    end->transform().SetPosition(vec3(3, 0, 80));
    auto* r = s.Find("Levels/Level0/Runner")->GetComponent<CharaterUpgradeSystem>();
    r->pathCreator = path;
    r->endPosition = &end->transform();
    // Cleared first, so that the 90 checked below can only come from the set-up.
    r->roationOffsetZ = 0;
    r->transform().SetPosition(vec3(1, 0, 20));
    engine.StartScene(s);
    EXPECT_NEAR(r->distanceTravelled, 20, 0.2f);
    EXPECT_NEAR(r->endPositionDistance, 80, 0.2f);
    EXPECT_NEAR(glm::distance(r->transform().position(), path->GetPointAtDistance(r->distanceTravelled)), 0, 1e-3f);
    EXPECT_FLOAT_EQ(r->roationOffsetZ, 90);
    // The path rotation rolled by 90 degrees about the runner's own forward axis.
    const quat expected = path->GetRotationAtDistance(r->distanceTravelled) * glm::angleAxis(glm::radians(90.0f), vec3(0, 0, 1));
    // A quaternion and its negative describe the same rotation, so equal rotations give a dot
    // product of 1 or -1. Hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(r->transform().rotation(), expected)), 1, 1e-3f);
}

}  // namespace
