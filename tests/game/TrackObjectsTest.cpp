// Track objects: the gate operations and their authored look, and gems
// collected only by the runner's form passing through them.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "events/GameEvent.h"
#include "flow/GameClasses.h"
#include "opponents/Enemy.h"
#include "platform/components/Renderer.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Material.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Label.h"
#include "runner/Gem.h"
#include "runner/MultiplayerGate.h"
#include "runner/SubCharater.h"
#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;

namespace {

// ---------------------------------------------------------------- gate operations

struct GateCase {
    GateType type;
    // Wider than int because results are taken before the clamp: a level of 10000000 times 1000
    // gives 10000000000, past the 32-bit range.
    long long level, n, result;
};

void PrintTo(const GateCase& c, std::ostream* os) {
    *os << MultiplayerGate::Prefix(c.type) << c.n << " at " << c.level;
}

class GateOperationTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateOperationTest, TheResultBeforeTheClamp) {
    const GateCase& c = GetParam();
    EXPECT_EQ(MultiplayerGate::Apply(c.type, c.level, c.n), c.result);
}

// Division cuts towards zero, so 7 / 2 gives 3, 1 / 2 gives 0 and 7 / -2 gives -3, not -4;
// dividing by zero gives 0. A negative n is applied as it stands: 9 - (-4) is 13. The last row,
// 10000000 * INT_MIN, is about -2.1e16, which still fits 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, GateOperationTest,
    ::testing::Values(GateCase{GateType::DIV, 7, 2, 3}, GateCase{GateType::DIV, 1, 2, 0},
                      GateCase{GateType::DIV, 6, -2, -3}, GateCase{GateType::DIV, 7, -2, -3},
                      GateCase{GateType::DIV, 5, 0, 0}, GateCase{GateType::SUB, 3, 5, -2},
                      GateCase{GateType::SUB, 9, -4, 13}, GateCase{GateType::ADD, 10, -4, 6},
                      GateCase{GateType::ADD, 10000000, INT_MAX, 10000000LL + INT_MAX},
                      GateCase{GateType::MUL, 9, 0, 0}, GateCase{GateType::MUL, 7, 3, 21},
                      GateCase{GateType::MUL, 4, -3, -12},
                      GateCase{GateType::MUL, 10000000, 1000, 10000000000LL},
                      GateCase{GateType::MUL, 10000000, INT_MIN, 10000000LL * INT_MIN}));

// ---------------------------------------------------------------- gate look

struct LookCase {
    GateType type;
    int n;
    const char* text;
    // The index inside the sprite tag, which is separate from the number of the type: DIV is 1 in
    // content but shows sprite 3.
    int sprite;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.text; }

class GateLookTest : public ::testing::TestWithParam<LookCase> {
protected:
    GateLookTest() {
        RegisterGameClasses(registry);
        engine.SetRegistry(&registry);
        // The scene is not started here, so a test can run OnValidate alone or the whole game
        // start.
        scene = &engine.NewScene("Track", false);
        SceneObject* o = scene->CreateObject("Gate");
        gate = o->AddComponent<MultiplayerGate>();
        gate->ren = o->AddComponent<Renderer>();
        gate->label = scene->CreateObject("Label", &o->transform())->AddComponent<Label>();
        // Each pointer gets a material of its own; a shared one would let a wrong choice pass.
        for (auto* m : {&gate->mulMat, &gate->divMat, &gate->addMat, &gate->subMat}) *m = std::make_shared<Material>();
        gate->mulMat->name = "mul";
        gate->divMat->name = "div";
        gate->addMat->name = "add";
        gate->subMat->name = "sub";
    }
    Engine engine;
    Registry registry;
    Scene* scene = nullptr;
    MultiplayerGate* gate = nullptr;
};

TEST_P(GateLookTest, ValidationShowsTheTypesMaterialAndSpriteFollowedByN) {
    const LookCase& c = GetParam();
    gate->gateType = c.type;
    gate->LEVEL_CHANGE = c.n;
    gate->OnValidate();
    // Needed before the comparison, as two null materials would compare equal.
    ASSERT_TRUE(gate->ren->material);
    EXPECT_EQ(gate->ren->material, gate->MaterialFor(c.type));
    EXPECT_EQ(gate->label->text, c.text);
    EXPECT_EQ(gate->label->SpriteTags(), std::vector<int>({c.sprite}));
    // For ADD with -4 the tag gives sprite 1 and the remaining text is -4: the sign of n stays in
    // the text.
    EXPECT_EQ(gate->label->PlainText(), std::to_string(c.n));
}

INSTANTIATE_TEST_SUITE_P(Types, GateLookTest,
                         ::testing::Values(LookCase{GateType::MUL, 3, "<sprite=2>3", 2},
                                           LookCase{GateType::DIV, 2, "<sprite=3>2", 3},
                                           LookCase{GateType::SUB, 5, "<sprite=0>5", 0},
                                           LookCase{GateType::ADD, -4, "<sprite=1>-4", 1}));

// The validation test compares with MaterialFor itself, so it would miss a mix-up inside that
// method; the names settle it here.
TEST_F(GateLookTest, EachTypeHasItsOwnMaterial) {
    EXPECT_EQ(gate->MaterialFor(GateType::MUL)->name, "mul");
    EXPECT_EQ(gate->MaterialFor(GateType::DIV)->name, "div");
    EXPECT_EQ(gate->MaterialFor(GateType::ADD)->name, "add");
    EXPECT_EQ(gate->MaterialFor(GateType::SUB)->name, "sub");
}

TEST_F(GateLookTest, PlayKeepsTheSavedLookAndMakesTheGateActive) {
    gate->gateType = GateType::DIV;
    gate->LEVEL_CHANGE = 4;
    // Text and material disagree with DIV and 4. Validation would write sprite 3 with the number 4
    // and set divMat, so finding the old look after five frames shows that playing does not
    // refresh it.
    gate->label->text = "<sprite=2>9";  // saved from an earlier edit
    gate->ren->material = gate->mulMat;
    gate->isActive = false;
    engine.StartScene(*scene);
    for (int i = 0; i < 5; ++i) engine.Frame(1.0 / 60);
    EXPECT_TRUE(gate->isActive);
    EXPECT_EQ(gate->label->text, "<sprite=2>9");
    EXPECT_EQ(gate->ren->material, gate->mulMat);
}

TEST_F(GateLookTest, ContentNamesTheTypeByNameOrNumber) {
    const FieldInfo* field = registry.Find("MultiplayerGate")->FindField("gateType");
    ASSERT_NE(field, nullptr);
    LoadContext ctx(registry, "templates/gate.json");
    // Neighbouring cases differ in type, so a read that left the field alone would fail at the
    // next case.
    const std::vector<std::pair<nlohmann::json, GateType>> cases = {
        {"MUL", GateType::MUL}, {"DIV", GateType::DIV}, {"SUB", GateType::SUB}, {"ADD", GateType::ADD},
        {1, GateType::DIV},     {3, GateType::ADD}};
    for (const auto& [json, type] : cases) {
        SCOPED_TRACE(json.dump());
        field->read(gate, json, ctx);
        EXPECT_EQ(gate->gateType, type);
    }
    SaveContext save(&registry);
    gate->gateType = GateType::SUB;
    // Saving writes the name, even though loading also takes a number.
    EXPECT_EQ(field->write(gate, save), nlohmann::json("SUB"));
}

// ---------------------------------------------------------------- gems

// The gameplay scene with bodies on the forms: the runner's form has a box
// (two when `doubleBox`) on a kinematic body, tagged "Ragdoll", and a bone 3
// to its right tagged "Ragdoll" with its own body and sphere.
class GemTest : public SpineFixture {
protected:
    GemTest() {
        sparkle = std::make_shared<Template>("Sparkle");
        pickDiamond->OnAssetEnable();
    }

    static void GiveBody(SceneObject& root, int boxes) {
        root.SetTag("Ragdoll");
        // A kinematic body follows its transform and is not pushed by forces, which lets Sweep
        // place it exactly.
        root.AddComponent<Rigidbody>()->isKinematic = true;
        for (int i = 0; i < boxes; ++i) root.AddComponent<BoxCollider>()->size = vec3(0.6f, 2, 0.6f);
    }

    void StartWithBodies(bool doubleBox = false) {
        // The templates are changed before the scene starts, so the forms spawned from them
        // already have their body and bone.
        for (LevelUpData& e : roster[0]->levelUpCharater) {
            Template& t = *e.objectToSpawn;
            GiveBody(t.root(), doubleBox ? 2 : 1);
            SceneObject* bone = t.CreateObject("Bone");
            bone->transform().SetLocalPosition(vec3(3, 0, 0));
            bone->SetTag("Ragdoll");
            bone->AddComponent<Rigidbody>()->isKinematic = true;
            bone->AddComponent<SphereCollider>()->radius = 0.3f;
        }
        StartGameScene();
        Frames(1);
    }

    Gem& PlaceGem(const char* name, vec3 at) {
        SceneObject* o = engine.CreateObject(name);
        o->transform().SetPosition(at);
        auto* ball = o->AddComponent<SphereCollider>();
        ball->radius = 0.5f;
        ball->isTrigger = true;
        auto* gem = o->AddComponent<Gem>();
        gem->pickUpEffect = sparkle;
        gem->pickDiamond = pickDiamond;
        return *gem;
    }

    // Moves the object 10 units along +z, a quarter unit per physics step.
    void Sweep(SceneObject& o) {
        // The gem reaches 0.5 and the box 0.3 along z, so they overlap for about 1.6 units, or
        // some six steps of 0.25; the contact cannot be stepped over.
        for (int i = 0; i < 40; ++i) {
            o.transform().SetPosition(o.transform().position() + vec3(0, 0, 0.25f));
            engine.Frame(0.02);
        }
    }

    std::vector<SceneObject*> Sparkles() {
        std::vector<SceneObject*> out;
        // Objects already destroyed may still be among the roots, so they are skipped; a spawned
        // effect is known by its template's name.
        for (SceneObject* o : engine.activeScene().roots())
            if (!o->destroyed() && o->name() == "Sparkle") out.push_back(o);
        return out;
    }

    TemplateRef sparkle;
    std::shared_ptr<GameEvent> pickDiamond = std::make_shared<GameEvent>();
};

TEST_F(GemTest, TheRunnersFormCollectsAGemButItsLooseBoneDoesNot) {
    StartWithBodies();
    ASSERT_TRUE(runner().currentCharacter);
    ASSERT_TRUE(runner().currentCharacter->GetComponent<SubCharater>()->isMainCharater);
    // A Ref turns empty once its object is destroyed, so the checks below can ask whether the gem
    // still exists.
    Ref<SceneObject> onPath(&PlaceGem("OnPath", vec3(0, 0, 5)).object());
    // At x = 3 this gem lies in the way of the bone, so one sweep brings both gems into contact.
    // Form and bone both have the Ragdoll tag, so the tag alone cannot decide what collects.
    Ref<SceneObject> byBone(&PlaceGem("ByBone", vec3(3, 0, 5)).object());
    Sweep(runner().object());

    EXPECT_FALSE(onPath);
    EXPECT_TRUE(byBone);
    EXPECT_EQ(gm().gemCollected, 1);
    EXPECT_EQ(pickDiamond->calledCount, 1);
    std::vector<SceneObject*> effects = Sparkles();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_NEAR(glm::distance(effects[0]->transform().position(), vec3(0, 0, 5)), 0, 1e-5f);
    // q and -q are the same rotation, hence the absolute value; 1 means no turn from identity.
    EXPECT_NEAR(std::fabs(glm::dot(effects[0]->transform().rotation(), quat(1, 0, 0, 0))), 1, 1e-6f);
}

TEST_F(GemTest, TwoContactsInOneStepCollectTheGemOnce) {
    // Two equal boxes on one body enter the trigger in the same step, so a second contact comes
    // for a gem already taken and must not count.
    StartWithBodies(true);
    Ref<SceneObject> gem(&PlaceGem("Gem", vec3(0, 0, 5)).object());
    Sweep(runner().object());
    EXPECT_FALSE(gem);
    EXPECT_EQ(gm().gemCollected, 1);
    EXPECT_EQ(pickDiamond->calledCount, 1);
    EXPECT_EQ(Sparkles().size(), 1u);
}

TEST_F(GemTest, AnEnemysFormPassesThroughWithoutCollecting) {
    auto enemyForm = MakeForm("grunt");
    // The enemy's form gets the same tag and box as the runner's, so neither can tell the two
    // apart; isMainCharater, checked below, can.
    GiveBody(enemyForm->root(), 1);
    StartWithBodies();
    SceneObject* enemyObject = engine.CreateObject("Enemy", &gm().level->transform());
    // Three units to the left keeps the enemy's path clear of the runner at 0 and its bone at +3.
    enemyObject->transform().SetPosition(vec3(-3, 0, 0));
    auto* enemy = enemyObject->AddComponent<Enemy>();
    enemy->playerLevel = 2;
    LevelUpData entry;
    // Equal to playerLevel, so the enemy has a form for its level.
    entry.id = 2;
    entry.objectToSpawn = enemyForm;
    enemy->levelUpCharater.push_back(entry);
    // Gives the enemy time to spawn its form, which the asserts below expect as child 0.
    Frames(2);
    ASSERT_EQ(enemyObject->transform().childCount(), 2);
    ASSERT_FALSE(enemyObject->transform().GetChild(0)->object().GetComponent<SubCharater>()->isMainCharater);

    Ref<SceneObject> gem(&PlaceGem("Gem", vec3(-3, 0, 5)).object());
    Sweep(*enemyObject);
    EXPECT_TRUE(gem);
    EXPECT_EQ(gm().gemCollected, 0);
    EXPECT_EQ(pickDiamond->calledCount, 0);
    EXPECT_TRUE(Sparkles().empty());
}

TEST_F(GemTest, PickUpWithoutChannelEffectOrControllerStillRemovesTheGem) {
    engine.NewScene("Bare");  // no game controller
    Gem& gem = PlaceGem("Gem", vec3(0, 0, 50));
    gem.pickUpEffect = nullptr;
    gem.pickDiamond = nullptr;
    Ref<SceneObject> object(&gem.object());
    // Called directly, with no body touching the gem. Channel, effect and controller are all
    // absent, and the removal must not depend on them.
    gem.PickUp();
    // The removal is looked for after a frame, not straight after the call.
    Frames(1);
    EXPECT_FALSE(object);
    EXPECT_TRUE(Sparkles().empty());
}

}  // namespace
