// The breakable wall: which hits break it, the one broken copy, the explosion
// that pushes and tints what the query finds, the slow motion and the contained
// OnBreak failure, and the pieces that sink and vanish on real time.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/Gamemanager.h"
#include "opponents/Wall.h"
#include "platform/components/Renderer.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace gr;

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};

// Sits on the broken wall's root: every copy made of it shows up here.
class CopyCounter : public Component {
    GR_COMPONENT(CopyCounter, 0)
public:
    std::vector<Ref<SceneObject>>* copies = nullptr;
    void OnCreate() override {
        if (copies) copies->push_back(Ref<SceneObject>(&object()));
    }
};

// Sits on the wall: the physics step of every contact the wall was told of.
class ContactCounter : public Component {
    GR_COMPONENT(ContactCounter, 0)
public:
    std::vector<long> steps;
    void OnCollision(const Contact&) override { steps.push_back(PhysicsWorld::Of(engine()).stepCount()); }
};

// A wall 4 x 4 x 0.5 at the origin (collider, renderer, Wall with force 500 and
// radius 3 over layer 8, tinting red), whose broken copy's pieces are built by
// each test; hitters are kinematic boxes that come from z = -3 along +z.
class WallTest : public ::testing::Test {
protected:
    static constexpr int kPieceLayer = 8;

    WallTest() {
        scene = &engine.NewScene("Walls", false);
        broken = std::make_shared<Template>("Broken");
        broken->root().AddComponent<CopyCounter>()->copies = &copies;
        SceneObject* w = scene->CreateObject("Wall");
        wallBox = w->AddComponent<BoxCollider>();
        wallBox->size = vec3(4, 4, 0.5f);
        wallRenderer = w->AddComponent<Renderer>();
        wall = w->AddComponent<Wall>();
        wall->brokenWall = broken;
        wall->radius = 3;
        wall->force = 500;
        wall->layer = 1 << kPieceLayer;
        wall->color = kRed;
        wall->OnBreak.AddListener([this] { ++breaks; });
        contacts = w->AddComponent<ContactCounter>();
    }

    // A piece of the broken wall: a body without gravity, a mesh collider and a renderer.
    SceneObject* AddPiece(const char* name, vec3 local) {
        SceneObject* p = broken->CreateObject(name);
        p->transform().SetLocalPosition(local);
        p->SetLayer(kPieceLayer);
        p->AddComponent<Rigidbody>()->useGravity = false;
        p->AddComponent<MeshCollider>();
        p->AddComponent<Renderer>();
        return p;
    }

    SceneObject* AddHitter(const std::string& tag, float x = 0) {
        SceneObject* o = scene->CreateObject("Hitter " + tag);
        o->SetTag(tag);
        o->transform().SetPosition(vec3(x, 0, -3));
        o->AddComponent<BoxCollider>()->size = vec3(0.5f);
        o->AddComponent<Rigidbody>()->isKinematic = true;
        return o;
    }

    void Start() {
        engine.StartScene(*scene);
        engine.Frame(0.02);
    }

    // Moves the hitters a quarter unit along +z per physics step, until the wall breaks
    // (or, with `throughAll`, for the whole way through the wall).
    void Push(std::initializer_list<SceneObject*> hitters, bool throughAll = false) {
        for (int i = 0; i < 30 && (throughAll || !wall->flag); ++i) {
            for (SceneObject* h : hitters) h->transform().SetPosition(h->transform().position() + vec3(0, 0, 0.25f));
            engine.Frame(0.02);
        }
    }

    std::vector<SceneObject*> Pieces() {
        std::vector<SceneObject*> out;
        if (!copies.empty() && copies[0])
            for (Transform* t : copies[0]->transform().children()) out.push_back(&t->object());
        return out;
    }

    Engine engine;
    Scene* scene = nullptr;
    TemplateRef broken;
    std::vector<Ref<SceneObject>> copies;
    BoxCollider* wallBox = nullptr;
    Renderer* wallRenderer = nullptr;
    Wall* wall = nullptr;
    ContactCounter* contacts = nullptr;
    int breaks = 0;
};

// ---------------------------------------------------------------- what breaks it

struct TagCase {
    const char* tag;
    bool breaks;
};

void PrintTo(const TagCase& c, std::ostream* os) { *os << c.tag; }

class WallTagTest : public WallTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(WallTagTest, OnlyACharactersBodyOrAWallBreakerBreaksIt) {
    const TagCase& c = GetParam();
    AddPiece("Piece", vec3(2, 0, 0));
    SceneObject* hitter = AddHitter(c.tag);
    Start();
    Push({hitter}, true);

    ASSERT_FALSE(contacts->steps.empty()) << "the hitter never touched the wall";
    EXPECT_EQ(wall->flag, c.breaks);
    EXPECT_EQ(copies.size(), c.breaks ? 1u : 0u);
    EXPECT_EQ(breaks, c.breaks ? 1 : 0);
    EXPECT_EQ(wallRenderer->enabled(), !c.breaks);
    EXPECT_EQ(wallBox->enabled(), !c.breaks);
    EXPECT_TRUE(wall->object().activeSelf());  // the object stays, so its piece sequences run
    // Without a game controller there is nobody to slow time down, and nothing failed.
    EXPECT_EQ(engine.clock().timeScale(), 1.0f);
    EXPECT_FALSE(engine.log().ContainsWarning("Issue in Event Calls"));
}

INSTANTIATE_TEST_SUITE_P(Tags, WallTagTest,
                         ::testing::Values(TagCase{"Ragdoll", true}, TagCase{"WallCollider", true},
                                           TagCase{"Untagged", false}, TagCase{"Player", false},
                                           TagCase{"ragdoll", false}));

TEST_F(WallTest, TwoHitsInOnePhysicsStepBreakItOnceWithOneCopy) {
    AddPiece("Piece", vec3(2, 0, 0));
    SceneObject* left = AddHitter("Ragdoll", -1);
    SceneObject* right = AddHitter("WallCollider", 1);
    Start();
    Push({left, right});
    Push({left, right}, true);  // on through the wall: a broken wall ignores later hits

    ASSERT_GE(contacts->steps.size(), 2u);
    EXPECT_EQ(contacts->steps[0], contacts->steps[1]) << "both hits must land in the same step";
    EXPECT_EQ(copies.size(), 1u);
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(scene->objectCount(), 5u);  // wall, two hitters, one copy with its one piece
}

// ---------------------------------------------------------------- the explosion

TEST_F(WallTest, TheExplosionFallsOffOverItsForceNotOverTheQueryRadius) {
    AddPiece("Piece", vec3(2, 0, 0));
    SceneObject* hitter = AddHitter("Ragdoll");
    Start();
    Push({hitter});
    ASSERT_TRUE(wall->flag);
    engine.Frame(0.02);  // the push acts in the step after the break

    std::vector<SceneObject*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    const vec3 v = pieces[0]->GetComponent<Rigidbody>()->velocity();
    // A continuous force of 500 on 1 kg for one step of 0.02 s gives 10 m/s at full strength.
    const float full = 500 * 0.02f;
    EXPECT_NEAR(glm::length(v) / full, 0.996f, 0.004f);  // 1 - 2/500, not 1 - 2/3
    EXPECT_GT(v.x, 0.99f * glm::length(v));              // straight away from the wall's centre
}

TEST_F(WallTest, WhatTheQueryFindsOnTheLayersIsTintedAndPushedWhenItHasABody) {
    AddPiece("Piece", vec3(2, 0, 0));
    AddPiece("Far piece", vec3(0, 4.5f, 0));  // beyond the radius
    // A post with a renderer and no body, on the wall's layers, in reach.
    SceneObject* post = scene->CreateObject("Post");
    post->SetLayer(kPieceLayer);
    post->transform().SetPosition(vec3(-1.5f, 0, 1.5f));
    post->AddComponent<BoxCollider>()->size = vec3(0.5f);
    Renderer* postRenderer = post->AddComponent<Renderer>();
    // A crate with a body and a renderer, in reach but on another layer.
    SceneObject* crate = scene->CreateObject("Crate");
    crate->SetLayer(3);
    crate->transform().SetPosition(vec3(1.5f, 0, 1.5f));
    crate->AddComponent<BoxCollider>()->size = vec3(0.5f);
    Rigidbody* crateBody = crate->AddComponent<Rigidbody>();
    crateBody->useGravity = false;
    Renderer* crateRenderer = crate->AddComponent<Renderer>();
    SceneObject* hitter = AddHitter("Ragdoll");
    Start();
    Push({hitter});
    ASSERT_TRUE(wall->flag);
    for (int i = 0; i < 5; ++i) engine.Frame(0.02);

    std::vector<SceneObject*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0]->GetComponent<Renderer>()->color, kRed);
    EXPECT_GT(glm::length(pieces[0]->GetComponent<Rigidbody>()->velocity()), 9.0f);
    EXPECT_EQ(pieces[1]->GetComponent<Renderer>()->color, kWhite);
    EXPECT_EQ(glm::length(pieces[1]->GetComponent<Rigidbody>()->velocity()), 0.0f);
    EXPECT_EQ(postRenderer->color, kRed);
    EXPECT_EQ(post->transform().position(), vec3(-1.5f, 0, 1.5f));
    EXPECT_EQ(crateRenderer->color, kWhite);
    EXPECT_EQ(glm::length(crateBody->velocity()), 0.0f);
    EXPECT_EQ(crate->transform().position(), vec3(1.5f, 0, 1.5f));
}

// ---------------------------------------------------------------- the game controller and OnBreak

TEST_F(WallTest, ABreakAsksForSlowMotionAndAFailingListenerLeavesTheBreakStanding) {
    SceneObject* game = scene->CreateObject("Game");
    Gamemanager* gm = game->AddComponent<Gamemanager>();
    gm->timedScale = 0.5f;
    gm->slowMotionTime = 1;
    bool laterListener = false;
    wall->OnBreak.AddListener([] { throw std::runtime_error("listener failed"); });
    wall->OnBreak.AddListener([&laterListener] { laterListener = true; });
    AddPiece("Piece", vec3(2, 0, 0));
    SceneObject* hitter = AddHitter("Ragdoll");
    Start();
    Push({hitter});

    ASSERT_TRUE(wall->flag);
    EXPECT_EQ(engine.clock().timeScale(), 0.5f);
    EXPECT_EQ(engine.log().Count("Issue in Event Calls"), 1);
    EXPECT_TRUE(engine.log().ContainsWarning("Issue in Event Calls"));
    EXPECT_EQ(breaks, 1);           // listeners before the failing one ran
    EXPECT_FALSE(laterListener);    // firing stopped at the failure
    EXPECT_FALSE(wallRenderer->enabled());
    EXPECT_FALSE(wallBox->enabled());
    // The pieces go their way all the same.
    for (int i = 0; i < 100; ++i) engine.Frame(0.05);
    EXPECT_EQ(engine.log().Count("this is working!"), 1);
    EXPECT_TRUE(Pieces().empty());
}

// ---------------------------------------------------------------- the pieces

class WallPieceTimeTest : public WallTest, public ::testing::WithParamInterface<float> {};

TEST_P(WallPieceTimeTest, EachPieceStopsCollidingAtTwoRealSecondsAndIsGoneAtFour) {
    const float scale = GetParam();
    AddPiece("A", vec3(2, 0, 0));
    AddPiece("B", vec3(0, 2, 0));
    AddPiece("C", vec3(-2, 0, 0));
    SceneObject* hitter = AddHitter("Ragdoll");
    Start();
    Push({hitter});
    ASSERT_TRUE(wall->flag);
    const double brokeAt = engine.clock().realtimeSinceStartup();
    engine.clock().SetTimeScale(scale);

    std::vector<SceneObject*> raw = Pieces();
    ASSERT_EQ(raw.size(), 3u);
    std::vector<Ref<SceneObject>> pieces(raw.begin(), raw.end());
    double triggerAt = -1, goneAt = -1;
    const double frame = 0.05;
    for (int i = 0; i < 120; ++i) {
        engine.Frame(frame);
        const double t = engine.clock().realtimeSinceStartup() - brokeAt;
        int triggers = 0, alive = 0;
        for (const auto& p : pieces)
            if (p) {
                ++alive;
                if (p->GetComponent<MeshCollider>()->isTrigger) ++triggers;
            }
        if (triggerAt < 0 && triggers > 0) {
            triggerAt = t;
            EXPECT_EQ(triggers, 3) << "all pieces turn at once";
            EXPECT_EQ(engine.log().Count("this is working!"), 3);
        }
        if (triggerAt < 0) {
            EXPECT_EQ(engine.log().Count("this is working!"), 0) << "at " << t;
        }
        if (goneAt < 0 && alive == 0) goneAt = t;
    }
    EXPECT_NEAR(triggerAt, 2.0, frame + 1e-6);
    EXPECT_GE(triggerAt, 2.0 - 1e-6);
    EXPECT_NEAR(goneAt, 4.0, frame + 1e-6);
    EXPECT_GE(goneAt, 4.0 - 1e-6);
    EXPECT_EQ(engine.log().Count("this is working!"), 3);  // once each
    ASSERT_FALSE(copies.empty());
    ASSERT_TRUE(copies[0]);  // the copy itself stays, emptied
    EXPECT_EQ(copies[0]->transform().childCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, WallPieceTimeTest, ::testing::Values(1.0f, 0.1f, 3.0f));

}  // namespace
