// Enemies: the form chosen by exact level, its size and badge, the badge
// following the head, the strike, the knock-out throw with slow motion and
// removal, and the boss's victory pose.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "flow/GameClasses.h"
#include "flow/Gamemanager.h"
#include "opponents/Enemy.h"
#include "opponents/Ragdoll.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Label.h"
#include "runner/SubCharater.h"

using namespace gr;

namespace {

constexpr double kStep = 0.02;  // one physics step per frame

// Notes, during the frame's updates, what the enemy has taken over so far.
class StartProbe : public Component {
    GR_COMPONENT(StartProbe, 1)
public:
    Enemy* enemy = nullptr;
    int updates = 0;
    bool canvasAtFirstUpdate = false;
    bool ragdollAtFirstUpdate = true;
    void OnUpdate() override {
        if (updates++ == 0) {
            canvasAtFirstUpdate = static_cast<bool>(enemy->currentCanvas);
            ragdollAtFirstUpdate = static_cast<bool>(enemy->ragdoll);
        }
    }
};

struct FormOptions {
    bool animator = true;  // an Animator on the root, named as the SubCharater's animController
    bool box = false;      // a BoxCollider on the root (the boss's blocking box)
};

class EnemyTest : public ::testing::Test {
protected:
    EnemyTest() {
        engine.store().OpenInMemory();
        RegisterGameClasses(registry);
        engine.SetRegistry(&registry);
        scene = &engine.NewScene("Track", false);

        // Idle by default; "ATTACK" leads to Attack; Victory is played by name.
        controller = std::make_shared<AnimatorController>();
        controller->parameters.push_back({"ATTACK", AnimatorParameterType::Trigger, 0});
        for (const char* name : {"Idle", "Attack", "Victory"}) {
            AnimatorState s;
            s.name = name;
            controller->states.push_back(s);
        }
        AnimatorTransition toAttack;
        toAttack.from = "Any";
        toAttack.to = "Attack";
        toAttack.conditions.push_back({"ATTACK", AnimatorConditionMode::If, 0});
        controller->transitions.push_back(toAttack);
    }

    // A form: SubCharater, Animator, Ragdoll and a kinematic body on the root; a
    // badge canvas (scale 0.5) with its label, a head bone 2 up and a frozen hip
    // bone with its own body and collider (the ragdoll's main bone).
    TemplateRef MakeForm(const std::string& name, FormOptions options = {}) {
        auto t = std::make_shared<Template>(name);
        SceneObject& root = t->root();
        auto* sub = root.AddComponent<SubCharater>();
        if (options.animator) {
            auto* animator = root.AddComponent<Animator>();
            animator->controller = controller;
            sub->animController = animator;
        }
        auto* rag = root.AddComponent<Ragdoll>();
        root.AddComponent<Rigidbody>()->isKinematic = true;
        if (options.box) root.AddComponent<BoxCollider>();
        SceneObject* canvas = t->CreateObject("Canvas");
        canvas->transform().SetLocalScale(vec3(0.5f));
        SceneObject* label = t->CreateObject("Label", &canvas->transform());
        SceneObject* head = t->CreateObject("Head");
        head->transform().SetLocalPosition(vec3(0, 2, 0));
        SceneObject* hip = t->CreateObject("Hip");
        hip->transform().SetLocalPosition(vec3(0, 1, 0));
        auto* hipBody = hip->AddComponent<Rigidbody>();
        hipBody->constraints = RigidbodyConstraints::FreezeAll;
        hip->AddComponent<SphereCollider>()->radius = 0.3f;
        sub->canvas = canvas;
        sub->levelTextLabel = label->AddComponent<Label>();
        sub->headBone = &head->transform();
        rag->mainBone = hipBody;
        return t;
    }

    static LevelUpData Entry(int id, TemplateRef body, float scale = 1) {
        LevelUpData e;
        e.id = id;
        e.objectToSpawn = std::move(body);
        e.scale = scale;
        e.index = 7;  // stale on purpose: only the entry returned gets its position written
        return e;
    }

    Enemy& AddEnemy(const std::string& name, int level, std::vector<LevelUpData> table, vec3 position = vec3(0)) {
        SceneObject* o = scene->CreateObject(name);
        o->transform().SetPosition(position);
        auto* e = o->AddComponent<Enemy>();
        e->playerLevel = level;
        e->levelUpCharater = std::move(table);
        return *e;
    }

    Gamemanager& AddGamemanager(float slowMotionTime, float timedScale) {
        auto* gm = scene->CreateObject("Game")->AddComponent<Gamemanager>();
        gm->slowMotionTime = slowMotionTime;
        gm->timedScale = timedScale;
        return *gm;
    }

    void Start() { engine.StartScene(*scene); }
    void Frames(int n, double dt = kStep) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    static SceneObject& Form(Enemy& e) { return e.transform().GetChild(0)->object(); }
    static Transform& Bone(Enemy& e, const char* name) { return *Form(e).transform().Find(name); }

    Engine engine;
    Registry registry;
    Scene* scene = nullptr;
    std::shared_ptr<AnimatorController> controller;
};

TEST_F(EnemyTest, TheEntryWhoseIdIsTheLevelIsSpawnedAndTakenOverAfterTheEndOfTheFrame) {
    Enemy& e = AddEnemy("Enemy", 9, {Entry(1, MakeForm("form-1")), Entry(5, MakeForm("form-5")),
                                     Entry(9, MakeForm("form-9"))});
    auto* probe = scene->CreateObject("Probe")->AddComponent<StartProbe>();
    probe->enemy = &e;
    Start();
    Frames(1);

    ASSERT_EQ(e.transform().childCount(), 2);  // the form, then its badge
    SceneObject& form = Form(e);
    EXPECT_EQ(form.name(), "form-9");
    EXPECT_EQ(e.levelUpCharater[2].index, 2);
    EXPECT_EQ(e.levelUpCharater[0].index, 7);
    EXPECT_EQ(e.levelUpCharater[1].index, 7);
    EXPECT_FALSE(e.isDead);

    // The spawned form's own pieces, not the template's.
    ASSERT_TRUE(e.currentCanvas);
    EXPECT_EQ(e.currentCanvas->object().name(), "Canvas");
    EXPECT_EQ(e.currentCanvas->parent(), &e.transform());
    EXPECT_EQ(e.currentheadBone.get(), &Bone(e, "Head"));
    ASSERT_TRUE(e.animController);
    EXPECT_EQ(&e.animController->object(), &form);
    ASSERT_TRUE(e.ragdoll);
    EXPECT_EQ(&e.ragdoll->object(), &form);
    EXPECT_EQ(e.currentCanvas->Find("Label")->object().GetComponent<Label>()->text, "LVL.9");

    // The badge was there during the first updates; the ragdoll only after the frame's end.
    EXPECT_TRUE(probe->canvasAtFirstUpdate);
    EXPECT_FALSE(probe->ragdollAtFirstUpdate);
}

TEST_F(EnemyTest, OfTwoEntriesWithTheSameIdTheFirstIsUsed) {
    Enemy& e = AddEnemy("Enemy", 3, {Entry(1, MakeForm("low")), Entry(3, MakeForm("first")),
                                     Entry(3, MakeForm("second"))});
    Start();
    Frames(1);
    EXPECT_EQ(Form(e).name(), "first");
    EXPECT_EQ(e.levelUpCharater[1].index, 1);
    EXPECT_EQ(e.levelUpCharater[2].index, 7);
    std::optional<LevelUpData> again = e.GetLevelData();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->index, 1);
    EXPECT_EQ(again->objectToSpawn->name(), "first");
}

TEST_F(EnemyTest, TheFormTakesScaleTimesFactorWhileTheSharedTemplateStaysAsAuthoredAndTheBadgeGrowsByTheFactor) {
    TemplateRef shared = MakeForm("shared");
    Enemy& plain = AddEnemy("Plain", 4, {Entry(4, shared, 1)}, vec3(5, 0, 0));
    Enemy& big = AddEnemy("Big", 4, {Entry(4, shared, 1.5f)}, vec3(-5, 0, 0));  // starts last
    big.AdjustScaleFactor = 2;
    Start();
    Frames(2);

    EXPECT_EQ(Form(big).transform().localScale(), vec3(3));
    EXPECT_EQ(Form(plain).transform().localScale(), vec3(1));
    EXPECT_EQ(shared->root().transform().localScale(), vec3(1));
    // Authored at 0.5 under the form: twice that for the factor 2, as authored for the factor 1.
    EXPECT_NEAR(big.currentCanvas->localScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(big.currentCanvas->lossyScale().y, 1.0f, 1e-5f);
    EXPECT_NEAR(plain.currentCanvas->localScale().x, 0.5f, 1e-5f);

    // A later spawn of the template elsewhere starts at the template's own size.
    SceneObject* loose = engine.Instantiate(*shared, vec3(0, 0, 20), quat(1, 0, 0, 0));
    EXPECT_EQ(loose->transform().localScale(), vec3(1));
}

TEST_F(EnemyTest, TheBadgeFollowsTheHeadPositionButNotItsRotation) {
    Enemy& e = AddEnemy("Enemy", 2, {Entry(2, MakeForm("form"), 1.5f)}, vec3(1, 0, 4));
    Start();
    Frames(1);
    Transform& head = Bone(e, "Head");
    EXPECT_NEAR(glm::distance(e.currentCanvas->position(), vec3(1, 3, 4)), 0, 1e-4f);  // 2 up at scale 1.5

    const quat badgeTurn = e.currentCanvas->rotation();
    const vec3 badgeScale = e.currentCanvas->localScale();
    head.SetLocalPosition(vec3(2, 2, 0));
    head.SetLocalEulerAngles(vec3(30, 90, 0));
    Frames(1);
    EXPECT_NEAR(glm::distance(e.currentCanvas->position(), head.position()), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(e.currentCanvas->position(), vec3(4, 3, 4)), 0, 1e-4f);
    EXPECT_NEAR(std::fabs(glm::dot(e.currentCanvas->rotation(), badgeTurn)), 1, 1e-6f);
    EXPECT_EQ(e.currentCanvas->localScale(), badgeScale);
}

TEST_F(EnemyTest, AttackPlaysTheStrike) {
    Enemy& e = AddEnemy("Enemy", 8, {Entry(8, MakeForm("form"))});
    Start();
    Frames(2);
    EXPECT_EQ(e.animController->currentState(), "Idle");
    e.Attack();
    Frames(1);
    EXPECT_EQ(e.animController->currentState(), "Attack");
}

TEST_F(EnemyTest, KillAtMinus45AndMinus135ThrowsToOppositeSidesWithTheSameLiftAndPullTowardsMinusZ) {
    Enemy& left = AddEnemy("Left", 3, {Entry(3, MakeForm("form"))}, vec3(-20, 0, 0));
    Enemy& right = AddEnemy("Right", 3, {Entry(3, MakeForm("form"))}, vec3(20, 0, 0));
    Start();
    Frames(3);
    Rigidbody& a = *left.ragdoll->mainBone;
    Rigidbody& b = *right.ragdoll->mainBone;
    EXPECT_TRUE(a.isKinematic);
    EXPECT_FALSE(Bone(left, "Hip").object().GetComponent<SphereCollider>()->enabled());

    left.Kill(-45);
    right.Kill(-135);
    // Knocked out at once: no badge, animator off, limbs live and the main bone free.
    EXPECT_FALSE(left.currentCanvas->object().activeSelf());
    EXPECT_FALSE(left.animController->enabled());
    EXPECT_FALSE(a.isKinematic);
    EXPECT_TRUE(a.useGravity);
    EXPECT_EQ(a.constraints, RigidbodyConstraints::None);
    EXPECT_TRUE(Bone(left, "Hip").object().GetComponent<SphereCollider>()->enabled());

    Frames(1);  // one physics step of 0.02 s: a force of 10000 on 1 kg, not an impulse
    const vec3 va = a.velocity(), vb = b.velocity();
    const float side = 10000 * std::cos(0.785398163f) * 0.02f;
    EXPECT_NEAR(va.x, side, 1.5f);
    EXPECT_NEAR(vb.x, -side, 1.5f);
    EXPECT_NEAR(va.y, 10000 * 0.84147096f * 0.02f - 9.81f * 0.02f, 1.5f);
    EXPECT_NEAR(va.y, vb.y, 1e-3f);
    EXPECT_NEAR(va.z, -side, 1.5f);
    EXPECT_NEAR(va.z, vb.z, 1e-3f);
}

TEST_F(EnemyTest, AKilledEnemyIsRemovedThreeGameSecondsLater) {
    Enemy& e = AddEnemy("Enemy", 3, {Entry(3, MakeForm("form"))});
    Start();
    Frames(2);
    Ref<SceneObject> object(&e.object());
    e.Kill(-45);
    Frames(145);  // 2.9 s
    EXPECT_TRUE(object);
    Frames(10);
    EXPECT_FALSE(object);
}

TEST_F(EnemyTest, KillRequestsTheControllersSlowMotionAndTheRemovalRunsOnGameTime) {
    AddGamemanager(0.5f, 0.25f);
    Enemy& e = AddEnemy("Enemy", 3, {Entry(3, MakeForm("form"))});
    Start();
    Frames(2);
    Ref<SceneObject> object(&e.object());
    e.Kill(-135);
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 0.25f);
    Frames(30);  // 0.6 real seconds: the slow motion is over
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 1.0f);
    // Half a real second ran at a quarter speed, so 3 real seconds after the kill are not yet 3 game seconds.
    Frames(120);
    EXPECT_TRUE(object);
    Frames(30);
    EXPECT_FALSE(object);
}

TEST_F(EnemyTest, WithoutAFormEntryNothingIsSpawnedAndStrikeAndKillStillWork) {
    Enemy& e = AddEnemy("Enemy", 4, {Entry(1, MakeForm("form-1")), Entry(5, MakeForm("form-5"))});
    Start();
    Frames(1);
    EXPECT_EQ(e.transform().childCount(), 0);
    EXPECT_FALSE(e.GetLevelData());
    EXPECT_FALSE(e.currentCanvas);
    EXPECT_FALSE(e.currentheadBone);
    EXPECT_FALSE(e.animController);
    EXPECT_FALSE(e.ragdoll);
    Ref<SceneObject> object(&e.object());
    e.Attack();
    e.DisableCanvas();
    e.AddForceAtAngle(10000, 90);
    e.Kill(-45);
    Frames(151);
    EXPECT_FALSE(object);
    EXPECT_FALSE(engine.log().ContainsWarning("No victory animation!"));  // not a boss
}

TEST_F(EnemyTest, AFormEntryWithoutABodyIsReportedAndSkipped) {
    Enemy& e = AddEnemy("Enemy", 2, {Entry(2, nullptr)});
    Start();
    Frames(1);
    EXPECT_EQ(e.transform().childCount(), 0);
    EXPECT_TRUE(engine.log().ContainsWarning(
        "Enemy \"Enemy\": form entry 0 (level 2) has no objectToSpawn: no form spawned"));
}

TEST_F(EnemyTest, AFormEntryOfScaleZeroIsReportedAndTheBadgeKeepsAUsableSize) {
    Enemy& e = AddEnemy("Enemy", 2, {Entry(2, MakeForm("flat"), 0)});
    Start();
    Frames(2);
    EXPECT_EQ(Form(e).transform().localScale(), vec3(0));
    EXPECT_TRUE(engine.log().ContainsWarning("Enemy \"Enemy\": form entry 0 has scale 0: the badge keeps its size"));
    EXPECT_EQ(e.currentCanvas->localScale(), vec3(0));  // the form's world scale, carried over when re-parented
    EXPECT_EQ(e.currentCanvas->Find("Label")->object().GetComponent<Label>()->text, "LVL.2");
}

struct BossCase {
    const char* what;
    bool finalEnemy;
    bool hasEntry;     // the table has an entry for the boss's level
    FormOptions form;
    bool boxAfter;     // the root still has its box collider
    const char* state;  // animator state after start-up ("" when there is no animator)
    bool warned;       // "No victory animation!" was logged
};

void PrintTo(const BossCase& c, std::ostream* os) { *os << c.what; }

class BossTest : public EnemyTest, public ::testing::WithParamInterface<BossCase> {};

TEST_P(BossTest, TheBossDropsItsBoxAndStrikesItsVictoryPose) {
    const BossCase& c = GetParam();
    Enemy& boss = AddEnemy("Boss", 12, {Entry(c.hasEntry ? 12 : 11, MakeForm("boss", c.form))});
    boss.isFinalEnemy = c.finalEnemy;
    Start();
    Frames(3);
    if (c.hasEntry) {
        SceneObject& form = Form(boss);
        EXPECT_EQ(form.GetComponent<BoxCollider>() != nullptr, c.boxAfter);
        Animator* animator = form.GetComponent<Animator>();
        EXPECT_EQ(animator ? animator->currentState() : std::string(), c.state);
    }
    EXPECT_EQ(engine.log().Count("No victory animation!"), c.warned ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BossTest,
    ::testing::Values(BossCase{"box and animator", true, true, {true, true}, false, "Victory", false},
                      BossCase{"no box", true, true, {true, false}, false, "Victory", false},
                      BossCase{"no animator", true, true, {false, true}, false, "", true},
                      BossCase{"no form entry", true, false, {true, true}, false, "", true},
                      BossCase{"not a boss", false, true, {true, true}, true, "Idle", false}));

}  // namespace
