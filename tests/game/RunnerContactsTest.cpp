// What the runner's form touches and how the runner fights: enemies beaten
// or beating it, gates acting once, obstacles, the punch landing and its
// delayed level-up, the beaten runner thrown as a ragdoll (once), the form
// component's collider choice, contact forwarding and hit effect, and the
// debug thrower.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "hud/FlyingText.h"
#include "opponents/Enemy.h"
#include "opponents/Ragdoll.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/paths/PathCreator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Label.h"
#include "runner/GateType.h"
#include "runner/LevelMath.h"
#include "runner/MultiplayerGate.h"
#include "runner/Obstacles.h"
#include "runner/PickObjects.h"
#include "runner/SubCharater.h"
#include "runner/Test.h"
#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;

namespace {

constexpr double kStep = 0.02;  // one frame, one physics step

// Channels are made in code here, so the enabling call is made by hand before a test can raise one
// or read its calledCount.
std::shared_ptr<GameEvent> Channel() {
    auto c = std::make_shared<GameEvent>();
    c->OnAssetEnable();
    return c;
}

// Each call builds a separate controller, so a test can add states to the runner's moves and leave
// the enemy's as they are. Only an Idle state exists and there are no transitions, so nothing
// consumes a raised ATTACK trigger and a test can still read it after the blow.
std::shared_ptr<AnimatorController> Controller() {
    auto c = std::make_shared<AnimatorController>();
    using P = AnimatorParameterType;
    c->parameters = {{"MOVE", P::Bool, 0},   {"POSE", P::Trigger, 0},     {"ATTACK", P::Trigger, 0},
                     {"DANCE", P::Trigger, 0}, {"DanceFact", P::Float, 0}};
    c->states.push_back(AnimatorState{"Idle", "", AnimationClip{}, 1, true});
    return c;
}

// Makes a form template physical: an animator, a kinematic body with the two contact colliders
// on the root, a ragdoll whose hip bone is a 1 kg body one unit up, and a hand with a hit effect.
void Equip(Template& form, const std::shared_ptr<AnimatorController>& controller, const TemplateRef& hitEffect) {
    // The root must already carry a SubCharater, since the lookup further down is used without a
    // check. The template is changed in place, so this has to happen before a scene spawns copies
    // of it.
    SceneObject& root = form.root();
    auto* animator = root.AddComponent<Animator>();
    animator->controller = controller;
    auto* body = root.AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* box = root.AddComponent<BoxCollider>();
    box->size = vec3(0.2f);
    auto* sphere = root.AddComponent<SphereCollider>();
    sphere->radius = 0.1f;
    SceneObject* hips = form.CreateObject("Hips");
    hips->transform().SetLocalPosition(vec3(0, 1, 0));
    // Left dynamic with default mass and gravity: the ragdoll holds it inert until the throw, and
    // the expected throw speeds count on 1 kg.
    auto* hipBody = hips->AddComponent<Rigidbody>();
    hips->AddComponent<SphereCollider>()->radius = 0.1f;
    root.AddComponent<Ragdoll>()->mainBone = hipBody;
    SceneObject* hand = form.CreateObject("Hand");
    hand->transform().SetLocalPosition(vec3(0.5f, 1.2f, 0.3f));
    auto* s = root.GetComponent<SubCharater>();
    s->animController = animator;
    // Both colliders are handed over. The form component later keeps the one of its own side, the
    // box for the runner and the sphere for an enemy.
    s->playerCollider = box;
    s->enemyCollider = sphere;
    s->hitEffect = hitEffect;
    s->handBone = &hand->transform();
}

// Fixture for a running game scene with physical forms. A test calls Start first, makes enemies or
// objects, runs a frame so that they are set up, then delivers contacts through Touch and reads
// the runner through r. Contacts given this way act at once, so the checks after them need no
// frame unless they concern delays, physics or removal.
class RunnerContactsTest : public SpineFixture {
protected:
    // Equips the forms of the roster and the single enemy form while they are still templates. The
    // controllers used here are member initialisers, which have already run when this body starts.
    RunnerContactsTest() {
        hitEffect = std::make_shared<Template>("Hit");
        floating = std::make_shared<Template>("LevelChange");
        SceneObject* text = floating->CreateObject("Text");
        floating->root().AddComponent<FlyingText>()->textLabel = text->AddComponent<Label>();
        for (auto& character : roster)
            for (auto& entry : character->levelUpCharater) Equip(*entry.objectToSpawn, runnerMoves, hitEffect);
        enemyForm = MakeForm("enemy");
        Equip(*enemyForm, enemyMoves, hitEffect);
    }

    // The game scene after `bought` upgrades (level bought + 1), the first runner wired with the
    // channels and the floating label; `prepare` adds to the scene before it starts.
    void Start(int bought = 0, const std::function<void(Scene&)>& prepare = {}) {
        // The level is bought through the store before the scene is built: 6 upgrades give a
        // runner of level 7.
        engine.store().SetInt("bruiser", bought);
        Scene& s = engine.NewScene("Game", false);
        BuildGame(s);
        r = s.Find("Levels/Level0/Runner")->GetComponent<CharaterUpgradeSystem>();
        r->levelUp = levelUp;
        r->levelDowm = levelDowm;
        r->punch = punch;
        r->getPunched = getPunched;
        r->levelUpObject = floating;
        // Counts the times the runner is reported dead. The counter belongs to the fixture and
        // Start does not reset it, so a second Start in one test would go on counting.
        r->playerDead.AddListener([this] { ++deaths; });
        // Runs after the runner is wired and before the scene starts, so a test can still replace
        // references such as the track and add objects that start together with the scene.
        if (prepare) prepare(s);
        engine.StartScene(s);
        Frame();
    }

    void Frame() { engine.Frame(kStep); }
    void Seconds(double s) {
        // Rounded, not truncated: a quotient such as 0.9 / 0.02 may come out just below 45 in
        // floating point, and truncation would then lose a frame.
        for (int i = 0; i < static_cast<int>(std::lround(s / kStep)); ++i) Frame();
    }

    // An enemy of `level` beside the track, with its own form; ready after the next frame.
    Enemy* MakeEnemy(int level, int change, vec3 at = vec3(5, 0, 0)) {
        // The enemy joins a scene that is already running, so its form and animator are only there
        // after the next frame. Touching it earlier would find no child to touch.
        SceneObject* o = engine.activeScene().CreateObject("Enemy");
        o->transform().SetPosition(at);
        auto* e = o->AddComponent<Enemy>();
        e->playerLevel = level;
        e->LEVEL_CHANGE = change;
        LevelUpData entry;
        entry.id = level;
        entry.objectToSpawn = enemyForm;
        entry.scale = 1;
        e->levelUpCharater.push_back(entry);
        return e;
    }
    // Calls the contact handler directly with only the other object filled in. No overlap is
    // needed, so positions and colliders play no part in tests that use it.
    void Touch(SceneObject* o) {
        Contact c;
        c.other = o;
        r->OnCollisionCallback(c);
    }
    // The runner's form touches the enemy's body.
    void Touch(Enemy* e) { Touch(&e->transform().GetChild(0)->object()); }
    SceneObject* Make(const char* name) { return engine.activeScene().CreateObject(name); }

    // Looks the form up anew on each call, because a level-up can replace the object. A reference
    // kept across such a change would point at the old form.
    SceneObject& Form() { return *r->currentCharacter; }
    std::string LevelLabel() { return Form().GetComponent<SubCharater>()->levelTextLabel->text; }
    Rigidbody& Hips(SceneObject& form) { return *form.GetComponent<Ragdoll>()->mainBone; }
    // Texts of the rises shown on the runner's canvas, in child order; children without a
    // FlyingText, such as other labels, are skipped. An empty result means that no rise was shown.
    std::vector<std::string> FloatingTexts() {
        std::vector<std::string> out;
        for (Transform* child : r->currentCanvas->children())
            if (FlyingText* t = child->object().GetComponent<FlyingText>()) out.push_back(t->textLabel->text);
        return out;
    }
    // Counts by name among the top-level objects and leaves out those already destroyed, which may
    // still be in the list.
    int CountRoots(const std::string& name) {
        int n = 0;
        for (SceneObject* o : engine.activeScene().roots())
            if (o->name() == name && !o->destroyed()) ++n;
        return n;
    }

    std::shared_ptr<AnimatorController> runnerMoves = Controller();
    std::shared_ptr<AnimatorController> enemyMoves = Controller();
    TemplateRef hitEffect, floating, enemyForm;
    std::shared_ptr<GameEvent> levelUp = Channel(), levelDowm = Channel(), punch = Channel(), getPunched = Channel();
    // Set by Start and null before it; it belongs to the scene and is replaced when Start runs
    // again.
    CharaterUpgradeSystem* r = nullptr;
    int deaths = 0;
};

// The throw of a beaten runner: 5000 N at 90 degrees on the 1 kg hip bone for one 0.02 s step.
void ExpectThrownOnce(CharaterUpgradeSystem& r, Rigidbody& hips, Engine& engine) {
    // To be called right after the blow, before another frame runs, because the expected speed is
    // that of exactly one step. Along z it is 5000 * 0.02 = 100; upwards it is (4207.35 - 9.81) *
    // 0.02, about 83.95, with gravity taken off.
    EXPECT_FALSE(hips.isKinematic);
    EXPECT_TRUE(hips.useGravity);
    engine.Frame(kStep);
    const vec3 v = hips.velocity();
    EXPECT_NEAR(v.x, 0, 0.01f);
    EXPECT_NEAR(v.y, (5000 * 0.84147096f - 9.81f) * 0.02f, 0.05f);
    EXPECT_NEAR(v.z, 100, 0.05f);
    engine.Frame(kStep);  // no second push
    // A second push would bring this to about 200. The y speed is not compared again because
    // gravity goes on changing it.
    EXPECT_NEAR(hips.velocity().z, 100, 0.05f);
    EXPECT_FALSE(r.animController->enabled());
    EXPECT_FALSE(r.currentCanvas->object().activeSelf());
}

// Every form is equipped with both colliders, so an empty reference here means that the form
// component gave up the one of the other side. Only the runner's form gets a mainScript.
TEST_F(RunnerContactsTest, TheFormsKeepTheColliderOfTheirSide) {
    Start();
    Enemy* e = MakeEnemy(3, 1);
    Frame();
    // A second frame, so that the enemy's form, itself spawned after the scene started, has also
    // been set up.
    Frame();
    SubCharater& mine = *Form().GetComponent<SubCharater>();
    EXPECT_EQ(mine.mainScript.get(), r);
    EXPECT_TRUE(mine.isMainCharater);
    EXPECT_TRUE(mine.playerCollider);
    EXPECT_FALSE(mine.enemyCollider);
    SubCharater& theirs = *e->transform().GetChild(0)->object().GetComponent<SubCharater>();
    EXPECT_FALSE(theirs.mainScript);
    EXPECT_FALSE(theirs.isMainCharater);
    EXPECT_TRUE(theirs.enemyCollider);
    EXPECT_FALSE(theirs.playerCollider);
}

// One meeting of a runner and an enemy. `change` is what the enemy is worth. `levelAfter` is read
// only when the runner wins; a beaten runner is checked against its starting level.
struct FightCase {
    int runner, enemy, change;
    bool runnerWins;
    int levelAfter;
};

void PrintTo(const FightCase& c, std::ostream* os) {
    *os << "runner " << c.runner << " vs enemy " << c.enemy << " worth " << c.change;
}

class RunnerFightTest : public RunnerContactsTest, public ::testing::WithParamInterface<FightCase> {};

// The numeric level changes at the contact itself, while the label, the floating text and the form
// change later. The channel raised follows the sign of the enemy's worth, so an enemy worth 0
// raises neither.
TEST_P(RunnerFightTest, TheHigherLevelWinsAndATieGoesToTheRunner) {
    const FightCase& c = GetParam();
    Start(c.runner - 1);
    Enemy* e = MakeEnemy(c.enemy, c.change);
    Frame();
    Touch(e);
    // Can only be fetched after the frame above, when the enemy has its form.
    Animator& enemyAnimator = *e->animController;
    if (c.runnerWins) {
        EXPECT_FALSE(r->isPlayerDead);
        EXPECT_EQ(r->playerLevel, c.levelAfter);
        EXPECT_EQ(levelUp->calledCount, c.change > 0 ? 1 : 0);
        EXPECT_EQ(levelDowm->calledCount, c.change < 0 ? 1 : 0);
        EXPECT_TRUE(r->animController->GetBool("ATTACK"));
        EXPECT_TRUE(r->isPunchTime);
        EXPECT_EQ(punch->calledCount, 1);
        EXPECT_EQ(r->currentEnemyToAttack.get(), e);
        EXPECT_TRUE(e->isDead);
        // Labels and form wait for the punch to land.
        EXPECT_EQ(LevelLabel(), "LVL." + std::to_string(c.runner));
        EXPECT_TRUE(FloatingTexts().empty());
        EXPECT_FALSE(enemyAnimator.GetBool("ATTACK"));
        // A second contact with the same enemy during the punch does nothing.
        Touch(e);
        EXPECT_EQ(r->playerLevel, c.levelAfter);
        EXPECT_EQ(punch->calledCount, 1);
        EXPECT_EQ(deaths, 0);
    } else {
        EXPECT_TRUE(r->isPlayerDead);
        EXPECT_TRUE(r->isPunchTime);
        EXPECT_EQ(r->playerLevel, c.runner);
        EXPECT_TRUE(enemyAnimator.GetBool("ATTACK"));
        EXPECT_EQ(getPunched->calledCount, 1);
        EXPECT_EQ(deaths, 1);
        EXPECT_FALSE(e->isDead);
        ExpectThrownOnce(*r, Hips(Form()), engine);
        EXPECT_EQ(deaths, 1);
    }
}

// The cases cover a tie (7 + 3 = 10), a loss by one level, an enemy that costs levels (8 - 2 = 6),
// one worth nothing, the lower limit (2 - 5 = -3, held at 1), and a sum past the range of int that
// must end at kMaxLevel.
INSTANTIATE_TEST_SUITE_P(Levels, RunnerFightTest,
                         ::testing::Values(FightCase{7, 7, 3, true, 10}, FightCase{6, 7, 3, false, 6},
                                           FightCase{8, 7, -2, true, 6}, FightCase{5, 2, 0, true, 5},
                                           FightCase{2, 1, -5, true, 1},
                                           FightCase{10, 1, INT_MAX, true, kMaxLevel}));

// Attack is called by hand in place of the clip's hit moment. It finishes the enemy at once, but
// the label, form and floating text wait: nothing has changed 0.9 s later and all three have by
// 1.1 s.
TEST_F(RunnerContactsTest, ThePunchLandsThenTheLevelUpFollowsAfterAPhysicsStepAndTheDelay) {
    Start(6);  // level 7
    Enemy* e = MakeEnemy(7, 3);
    Frame();
    // The Ref turns empty once the enemy is destroyed, which can be tested; the raw pointer must
    // not be used by then.
    Ref<Enemy> enemy(e);
    Touch(e);
    Frame();
    r->Attack();
    EXPECT_FALSE(r->isPunchTime);
    EXPECT_FALSE(r->currentEnemyToAttack);
    EXPECT_FALSE(e->currentCanvas->object().activeSelf());
    EXPECT_FALSE(e->animController->enabled());
    EXPECT_EQ(LevelLabel(), "LVL.7");
    Seconds(0.9);
    EXPECT_EQ(LevelLabel(), "LVL.7");
    EXPECT_TRUE(FloatingTexts().empty());
    Seconds(0.2);
    EXPECT_EQ(LevelLabel(), "LVL.10");
    // The rise replaces the form too, so the object that threw the punch is no longer the current
    // one.
    EXPECT_EQ(Form().name(), "bruiser-10");
    EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"+3"});
    EXPECT_EQ(levelUp->calledCount, 1);  // at the contact only
    // Brings the time since the punch to 3.1 s, just past the removal.
    Seconds(2);
    EXPECT_FALSE(enemy) << "removed 3 seconds after its kill";
}

// The second Attack comes 0.5 s after the first, while the level-up is still waiting and the
// beaten enemy still exists. Since the first punch cleared currentEnemyToAttack, the second must
// not find that enemy again and queue another rise.
TEST_F(RunnerContactsTest, APunchRightAfterAKillIsTheFinalPunchNotASecondKill) {
    Start(6);
    Enemy* e = MakeEnemy(7, 3);
    Frame();
    Touch(e);
    r->Attack();
    Ref<Enemy> enemy(e);
    Seconds(0.5);
    ASSERT_TRUE(enemy);  // still lying there
    r->Attack();         // the punch at the end of the track
    Seconds(2);
    EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"+3"});  // one rise, shown once
    EXPECT_EQ(r->playerLevel, 10);
    EXPECT_EQ(LevelLabel(), "LVL.10");
}

TEST_F(RunnerContactsTest, ADelayedLevelUpOutlastingTheEnemyStillShowsItsRise) {
    Start(6);
    r->delayInLevelup = 5;  // longer than the 3 s the beaten enemy stays
    Enemy* e = MakeEnemy(7, 4);
    Ref<Enemy> enemy(e);
    Frame();
    Touch(e);
    r->Attack();
    Seconds(4);
    ASSERT_FALSE(enemy);
    EXPECT_EQ(LevelLabel(), "LVL.7");
    Seconds(1.1);
    EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"+4"});
    EXPECT_EQ(LevelLabel(), "LVL.11");
}

TEST_F(RunnerContactsTest, AnEnemyWorthNothingOrLessShowsNoRiseWhenThePunchLands) {
    // Each pass starts a scene of its own with a new runner, while the channels of the fixture are
    // kept.
    for (int change : {0, -2}) {
        Start(6);
        Enemy* e = MakeEnemy(7, change);
        Frame();
        // Holds on to the form before the blow, to show below that the same object is still in use
        // and was not replaced.
        Ref<SceneObject> form(&Form());
        Touch(e);
        r->Attack();
        // Longer than the delay of the level-up, so a rise that was going to show would have shown
        // by now.
        Seconds(1.5);
        EXPECT_TRUE(FloatingTexts().empty()) << change;
        EXPECT_EQ(&Form(), form.get()) << change;
        EXPECT_EQ(r->playerLevel, 7 + change);
        EXPECT_EQ(levelDowm->calledCount, change < 0 ? 1 : 0);
        // The channel outlives the scene of this pass, so it is cleared before another pass could
        // count on it.
        levelDowm->ClearAll();
    }
}

// `sideways` is multiplied with the x speed, so a single comparison checks both the direction and
// a minimum of 100.
struct ThrowCase {
    float x;
    float sideways;  // sign of the enemy's thrown x velocity
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << "form at x " << c.x; }

class RunnerThrowTest : public RunnerContactsTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(RunnerThrowTest, TheEnemyIsThrownAwayFromTheFormsSideOfTheTrack) {
    Start(6);
    Enemy* e = MakeEnemy(7, 0);
    Frame();
    Touch(e);
    // Set with no frame before Attack, so that no update can move the runner to another x first.
    r->x = GetParam().x;
    r->Attack();
    Rigidbody& hips = Hips(e->transform().GetChild(0)->object());
    // The push only becomes a speed in the physics step of this frame.
    Frame();
    EXPECT_GT(hips.velocity().x * GetParam().sideways, 100);
    EXPECT_LT(hips.velocity().z, -100);
}

// The middle of the track goes with the positive side: at x 0 the enemy flies towards negative x,
// just as at 0.5.
INSTANTIATE_TEST_SUITE_P(Sides, RunnerThrowTest,
                         ::testing::Values(ThrowCase{-0.5f, 1}, ThrowCase{0, -1}, ThrowCase{0.5f, -1}));

// `raisesUp` follows the kind of gate and not the result: MUL and ADD raise levelUp even where the
// level falls, as with ADD -2, which takes 5 to 3. `floatingText` is the change left after the
// clamp.
struct GateCase {
    GateType type;
    int n;
    int level;
    int after;
    bool raisesUp;             // levelUp, else levelDowm
    const char* floatingText;  // "" for none
};

void PrintTo(const GateCase& c, std::ostream* os) {
    // Indexed by the value of the enum, so the names must stay in the order of GateType's values.
    static const char* const kNames[] = {"MUL", "DIV", "SUB", "ADD"};
    *os << kNames[static_cast<int>(c.type)] << " " << c.n << " at " << c.level;
}

class RunnerGateTest : public RunnerContactsTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(RunnerGateTest, AGateActsOnceAndShowsTheChangeAfterTheClamp) {
    const GateCase& c = GetParam();
    Start();
    // Set directly, not bought, so that levels up to kMaxLevel can be tried on the form of level
    // 1.
    r->playerLevel = c.level;
    SceneObject* o = Make("Gate");
    auto* g = o->AddComponent<MultiplayerGate>();
    g->gateType = c.type;
    g->LEVEL_CHANGE = c.n;
    Frame();
    Touch(o);
    EXPECT_EQ(r->playerLevel, c.after);
    EXPECT_FALSE(g->isActive);
    // The gate logs the level held before it acted, as a warning and once. The same count after
    // the second contact shows that a used gate does not log again.
    EXPECT_EQ(engine.log().Count(std::to_string(c.level)), 1);
    EXPECT_TRUE(engine.log().ContainsWarning(std::to_string(c.level)));
    EXPECT_EQ(levelUp->calledCount, c.raisesUp ? 1 : 0);
    EXPECT_EQ(levelDowm->calledCount, c.raisesUp ? 0 : 1);
    const std::vector<std::string> shown = FloatingTexts();
    // Tests the first character, so "" stands for a level that did not change and must show no
    // text.
    if (*c.floatingText) {
        EXPECT_EQ(shown, std::vector<std::string>{c.floatingText});
        EXPECT_EQ(LevelLabel(), "LVL." + std::to_string(c.after));
    } else {
        EXPECT_TRUE(shown.empty());
    }

    Touch(o);  // the second contact does nothing
    EXPECT_EQ(r->playerLevel, c.after);
    EXPECT_EQ(levelUp->calledCount + levelDowm->calledCount, 1);
    EXPECT_EQ(FloatingTexts().size(), shown.size());
    EXPECT_EQ(engine.log().Count(std::to_string(c.level)), 1);
}

// Division drops the fraction (7 / 2 = 3, shown as -4), and dividing by 0 ends at level 1. SUB 5
// at 3 gives -2, held at 1, and shows the real change of -2. The last three check large products:
// 5000000 * 1000 does not fit 32 bits, yet it must stop at kMaxLevel and show +5000000.
INSTANTIATE_TEST_SUITE_P(
    Operations, RunnerGateTest,
    ::testing::Values(GateCase{GateType::MUL, 3, 2, 6, true, "+4"}, GateCase{GateType::DIV, 2, 7, 3, false, "-4"},
                      GateCase{GateType::DIV, 0, 5, 1, false, "-4"}, GateCase{GateType::SUB, 5, 3, 1, false, "-2"},
                      GateCase{GateType::ADD, -2, 5, 3, true, "-2"}, GateCase{GateType::MUL, 0, 4, 1, true, "-3"},
                      GateCase{GateType::DIV, 2, 1, 1, false, ""}, GateCase{GateType::MUL, 2, kMaxLevel, kMaxLevel, true, ""},
                      GateCase{GateType::MUL, 20000000, 1, kMaxLevel, true, "+9999999"},
                      GateCase{GateType::MUL, 1000, 5000000, kMaxLevel, true, "+5000000"},
                      GateCase{GateType::MUL, INT_MAX, 3, kMaxLevel, true, "+9999997"}));

// Unlike a gate, a pickup shows its own worth and not the change after the clamp: +5 one level
// below kMaxLevel shows "+5", although the level rises by 1.
struct PickupCase {
    int level;
    int change;
    int after;
    const char* floatingText;
};

void PrintTo(const PickupCase& c, std::ostream* os) { *os << c.change << " at " << c.level; }

class RunnerPickupTest : public RunnerContactsTest, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(RunnerPickupTest, APickupSumBeyondThirtyTwoBitsStillLandsInTheRange) {
    const PickupCase& c = GetParam();
    Start();
    r->playerLevel = c.level;
    SceneObject* o = Make("Pickup");
    o->AddComponent<PickObjects>()->LEVEL_CHANGE = c.change;
    // Turns empty when the pickup is destroyed, which is checked after the frame that follows the
    // contact.
    Ref<SceneObject> pickup(o);
    Touch(o);
    EXPECT_EQ(r->playerLevel, c.after);
    EXPECT_EQ(FloatingTexts(), std::vector<std::string>{c.floatingText});
    Frame();
    EXPECT_FALSE(pickup);
}

// INT_MIN has no positive counterpart in an int, and its text is expected as -2147483647, one
// short of the real value. The other sums go past the upper limit and are held at kMaxLevel.
INSTANTIATE_TEST_SUITE_P(Extremes, RunnerPickupTest,
                         ::testing::Values(PickupCase{kMaxLevel, INT_MAX, kMaxLevel, "+2147483647"},
                                           PickupCase{5, INT_MIN, 1, "-2147483647"},
                                           PickupCase{kMaxLevel - 1, 5, kMaxLevel, "+5"}));

// How the runner is beaten first; later blows must not beat it again.
enum class FirstBlow { StrongerEnemy, Obstacle, Boss };

void PrintTo(FirstBlow b, std::ostream* os) {
    *os << (b == FirstBlow::StrongerEnemy ? "stronger enemy" : b == FirstBlow::Obstacle ? "obstacle" : "boss");
}

class RunnerBeatenTest : public RunnerContactsTest, public ::testing::WithParamInterface<FirstBlow> {};

// Three ways to be beaten, then all of them again plus an enemy that level 5 would normally
// defeat. The unchanged level and the silent punch channel show that a beaten runner cannot win
// fights either.
TEST_P(RunnerBeatenTest, ABeatenRunnerIsThrownOnceAndNeverBeatenAgain) {
    Start(4);  // level 5
    Enemy* strong = MakeEnemy(9, 1);
    Enemy* weak = MakeEnemy(2, 3, vec3(-5, 0, 0));
    SceneObject* obstacle = Make("Obstacle");
    obstacle->AddComponent<Obstacles>();
    Frame();
    switch (GetParam()) {
        case FirstBlow::StrongerEnemy: Touch(strong); break;
        case FirstBlow::Obstacle: Touch(obstacle); break;
        case FirstBlow::Boss: r->TakeDamage(); break;
    }
    EXPECT_TRUE(r->isPlayerDead);
    // Only the blows that arrive through a contact set isPunchTime; TakeDamage, the boss's way,
    // leaves it false.
    EXPECT_EQ(r->isPunchTime, GetParam() != FirstBlow::Boss);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(getPunched->calledCount, 1);
    ExpectThrownOnce(*r, Hips(Form()), engine);

    // The falling body lands on enemies and obstacles; the boss strikes again.
    Touch(strong);
    // This enemy is level 2 and worth 3, so a runner still in play would kill it and rise to 8.
    Touch(weak);
    Touch(obstacle);
    r->TakeDamage();
    Frame();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(getPunched->calledCount, 1);
    EXPECT_FALSE(weak->isDead);
    EXPECT_EQ(r->playerLevel, 5);
    EXPECT_EQ(punch->calledCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Blows, RunnerBeatenTest,
                         ::testing::Values(FirstBlow::StrongerEnemy, FirstBlow::Obstacle, FirstBlow::Boss));

// Here the contacts come from physics, not from Touch: the form runs along the track into a
// trigger at z 1 and a solid box at z 2, and both must reach the runner through the form.
TEST_F(RunnerContactsTest, TheFormsContactsReachTheRunnerWhetherTriggersOrSolid) {
    Start(0, [](Scene& s) {
        auto* path = s.CreateObject("Track")->AddComponent<PathCreator>();
        // The track has to be in place before the scene starts, as the runner moves along it.
        path->points = {vec3(0, 0, 0), vec3(0, 0, 50), vec3(0, 0, 100)};
        s.Find("Levels/Level0/Runner")->GetComponent<CharaterUpgradeSystem>()->pathCreator = path;
        SceneObject* gate = s.CreateObject("Gate");
        gate->transform().SetPosition(vec3(0, 0, 1));
        auto* g = gate->AddComponent<MultiplayerGate>();
        g->gateType = GateType::ADD;
        g->LEVEL_CHANGE = 4;
        auto* gateBox = gate->AddComponent<BoxCollider>();
        gateBox->size = vec3(6, 6, 0.2f);
        gateBox->isTrigger = true;
        SceneObject* wall = s.CreateObject("Obstacle");
        wall->transform().SetPosition(vec3(0, 0, 2));
        wall->AddComponent<Obstacles>();
        wall->AddComponent<BoxCollider>()->size = vec3(6, 6, 0.2f);
    });
    gm().GameStart();
    // 15 frames at that speed cover 1.5 units, enough for the gate. The loop stops as soon as the
    // gate has acted, so the runner is still alive when that is checked, short of the wall.
    for (int i = 0; i < 15 && r->playerLevel == 1; ++i) Frame();  // 5 units per second
    EXPECT_EQ(r->playerLevel, 5);
    EXPECT_FALSE(r->isPlayerDead);
    for (int i = 0; i < 15 && !r->isPlayerDead; ++i) Frame();
    EXPECT_TRUE(r->isPlayerDead);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(r->playerLevel, 5);
}

TEST_F(RunnerContactsTest, TheAttackClipLandsThePunchAndAtTheEndShowsTheHitTurnedAround) {
    // The form's attack: on "ATTACK" a 0.3 s clip whose hit moment at 0.1 s calls Attack.
    AnimatorState hit{"Punch", "", AnimationClip{}, 1, false};
    hit.motion.length = 0.3f;
    hit.motion.loop = false;
    hit.motion.events.push_back(AnimEvent{0.1f, "Attack", 0});
    // The form templates hold this same controller by shared pointer, so adding to it before Start
    // is enough for the spawned form to have the clip.
    runnerMoves->states.push_back(hit);
    AnimatorTransition go;
    go.from = "Idle";
    go.to = "Punch";
    go.conditions.push_back(AnimatorCondition{"ATTACK", AnimatorConditionMode::If, 0});
    runnerMoves->transitions.push_back(go);
    AnimatorTransition back;
    back.from = "Punch";
    // Returns to Idle when the clip is over, without a condition. The way into the punch starts
    // from Idle only, so without this the second punch could not play.
    back.to = "Idle";
    back.hasExitTime = true;
    runnerMoves->transitions.push_back(back);

    Start(6);
    // Worth nothing, so no delayed level-up replaces the form before its hand is compared below.
    Enemy* e = MakeEnemy(7, 0);
    Ref<Enemy> enemy(e);
    Frame();
    Touch(e);  // on the track: the punch kills, and no hit effect shows
    // Long enough for the hit moment at 0.1 s, which must reach the runner's Attack through the
    // form.
    Seconds(0.2);
    EXPECT_TRUE(e->isDead);
    EXPECT_FALSE(r->isPunchTime);
    EXPECT_FALSE(r->currentEnemyToAttack);
    EXPECT_FALSE(e->currentCanvas->object().activeSelf());
    EXPECT_EQ(CountRoots("Hit"), 0);

    // At the end of the track the final punch shows the hit at the hand.
    Seconds(0.4);
    gm().isPlayerREachedEnd = true;
    r->AttackFinalEnemy();
    // One for the contact with the enemy and one for the final punch.
    EXPECT_EQ(punch->calledCount, 2);
    Seconds(0.2);
    ASSERT_EQ(CountRoots("Hit"), 1);
    SceneObject* effect = nullptr;
    for (SceneObject* o : engine.activeScene().roots())
        if (o->name() == "Hit") effect = o;
    const Transform& hand = *Form().GetComponent<SubCharater>()->handBone;
    EXPECT_NEAR(glm::distance(effect->transform().position(), hand.position()), 0, 1e-3f);
    const quat turned = glm::angleAxis(glm::radians(180.0f), vec3(0, 1, 0));
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(effect->transform().rotation(), turned)), 1, 1e-4f);
}

// The form has no mainScript, so its strike must not raise the runner's punch or kill anyone. The
// same call shows the effect only once the end of the track is reached.
TEST_F(RunnerContactsTest, AnEnemysFormStrikingOnlyShowsTheHitAtTheEndOfTheTrack) {
    Start();
    Enemy* e = MakeEnemy(3, 0);
    Frame();
    SubCharater& theirs = *e->transform().GetChild(0)->object().GetComponent<SubCharater>();
    theirs.Attack();
    EXPECT_EQ(CountRoots("Hit"), 0);
    gm().isPlayerREachedEnd = true;
    theirs.Attack();
    EXPECT_EQ(CountRoots("Hit"), 1);
    EXPECT_EQ(punch->calledCount, 0);
    EXPECT_FALSE(e->isDead);
}

// The angle turns from +x towards +z, in degrees: 0 gives (1, 0, 0) and 90 gives (0, 0, 1).
struct BallCase {
    float angle;
    vec3 direction;  // of the horizontal part of the throw
};

void PrintTo(const BallCase& c, std::ostream* os) { *os << "angle " << c.angle; }

class RunnerTestBallTest : public RunnerContactsTest, public ::testing::WithParamInterface<BallCase> {};

TEST_P(RunnerTestBallTest, EveryFrameABallIsThrownAtTheAngle) {
    auto ball = std::make_shared<Template>("Ball");
    ball->root().AddComponent<Rigidbody>();
    Start();
    SceneObject* thrower = Make("Thrower");
    thrower->transform().SetPosition(vec3(1, 2, 3));
    // The qualifier is needed: inside a test body, plain Test would name the googletest base
    // class.
    auto* t = thrower->AddComponent<gr::Test>();
    t->ball = ball;
    t->angle = GetParam().angle;
    Frame();
    SceneObject* first = nullptr;
    // Only one ball exists after the first frame, so the search is unambiguous. Later frames add
    // more of the same name, so the pointer is taken now.
    for (SceneObject* o : engine.activeScene().roots())
        if (o->name() == "Ball") first = o;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().position(), vec3(1, 2, 3));
    Frame();  // its push acts in this frame's step
    const vec3 v = first->GetComponent<Rigidbody>()->velocity();
    const vec3 horizontal = GetParam().direction * 200.0f;  // 10,000 N on 1 kg for 0.02 s
    EXPECT_NEAR(v.x, horizontal.x, 0.05f);
    EXPECT_NEAR(v.z, horizontal.z, 0.05f);
    // The upward part is the same at each angle: (8414.71 - 9.81) * 0.02, about 168.1.
    EXPECT_NEAR(v.y, (10000 * 0.84147096f - 9.81f) * 0.02f, 0.05f);
    Frame();
    // Three frames have run since the thrower was made, with one ball for each.
    EXPECT_EQ(CountRoots("Ball"), 3);
}

INSTANTIATE_TEST_SUITE_P(Angles, RunnerTestBallTest,
                         ::testing::Values(BallCase{0, vec3(1, 0, 0)}, BallCase{90, vec3(0, 0, 1)},
                                           BallCase{-90, vec3(0, 0, -1)}));

}  // namespace
