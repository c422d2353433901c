// The ragdoll switch: which physics parts of a form it collects, how it holds
// them inert for the animator and how it hands them to physics.
#include <gtest/gtest.h>

#include <vector>

#include "flow/GameClasses.h"
#include "opponents/Ragdoll.h"
#include "platform/animation/Animator.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace gr;

namespace {

// A form built in a live-to-be scene; the bones' bodies are authored dynamic
// with gravity (the defaults), the root's kinematic without gravity, so every
// switch of a part that should not be switched shows:
//   Form     Ragdoll, Animator (optional), its own Rigidbody and BoxCollider
//     Hip    Rigidbody, SphereCollider, then a second (disabled) BoxCollider
//       Spine  Rigidbody, CapsuleCollider
//     Arm    BoxCollider only
//     Leg    Rigidbody only
class RagdollTest : public ::testing::Test {
protected:
    RagdollTest() {
        RegisterGameClasses(registry);
        engine.SetRegistry(&registry);
        scene = &engine.NewScene("Ragdolls", false);
    }

    void Build(bool withAnimator) {
        form = scene->CreateObject("Form");
        form->transform().SetPosition(vec3(0, 10, 0));
        ragdoll = form->AddComponent<Ragdoll>();
        if (withAnimator) animator = form->AddComponent<Animator>();
        rootBody = form->AddComponent<Rigidbody>();
        rootBody->isKinematic = true;
        rootBody->useGravity = false;
        rootBox = form->AddComponent<BoxCollider>();
        rootBox->size = vec3(0.2f);

        SceneObject* hip = Child("Hip", form, vec3(0, -1, 0));
        hipBody = hip->AddComponent<Rigidbody>();
        hipBall = hip->AddComponent<SphereCollider>();
        hipBall->radius = 0.3f;
        hipSecond = hip->AddComponent<BoxCollider>();
        hipSecond->SetEnabled(false);
        SceneObject* spine = Child("Spine", hip, vec3(0, 3, 0));
        spineBody = spine->AddComponent<Rigidbody>();
        spineCapsule = spine->AddComponent<CapsuleCollider>();
        armBox = Child("Arm", form, vec3(3, 0, 0))->AddComponent<BoxCollider>();
        legBody = Child("Leg", form, vec3(-3, 0, 0))->AddComponent<Rigidbody>();
        ragdoll->mainBone = hipBody;
    }

    SceneObject* Child(const char* name, SceneObject* parent, vec3 local) {
        SceneObject* o = scene->CreateObject(name, &parent->transform());
        o->transform().SetLocalPosition(local);
        return o;
    }

    void Start() {
        engine.StartScene(*scene);
        engine.Frame(0.02);
    }

    static void ExpectInert(const Rigidbody& rb) {
        EXPECT_TRUE(rb.isKinematic);
        EXPECT_FALSE(rb.useGravity);
        EXPECT_EQ(rb.interpolation, RigidbodyInterpolation::Interpolate);
    }
    static void ExpectLive(const Rigidbody& rb) {
        EXPECT_FALSE(rb.isKinematic);
        EXPECT_TRUE(rb.useGravity);
        EXPECT_EQ(rb.interpolation, RigidbodyInterpolation::Interpolate);
    }
    // The root's own parts as the form was authored.
    void ExpectRootUntouched() {
        EXPECT_TRUE(rootBody->isKinematic);
        EXPECT_FALSE(rootBody->useGravity);
        EXPECT_EQ(rootBody->interpolation, RigidbodyInterpolation::None);
        EXPECT_TRUE(rootBox->enabled());
    }

    Engine engine;
    Registry registry;
    Scene* scene = nullptr;
    SceneObject* form = nullptr;
    Ragdoll* ragdoll = nullptr;
    Animator* animator = nullptr;
    Rigidbody *rootBody = nullptr, *hipBody = nullptr, *spineBody = nullptr, *legBody = nullptr;
    BoxCollider *rootBox = nullptr, *hipSecond = nullptr, *armBox = nullptr;
    SphereCollider* hipBall = nullptr;
    CapsuleCollider* spineCapsule = nullptr;
};

TEST_F(RagdollTest, StartUpCollectsTheBonesDepthFirstAndHoldsThemInert) {
    Build(true);
    Start();
    ASSERT_EQ(ragdoll->rbs.size(), 3u);
    EXPECT_EQ(ragdoll->rbs[0].get(), hipBody);
    EXPECT_EQ(ragdoll->rbs[1].get(), spineBody);
    EXPECT_EQ(ragdoll->rbs[2].get(), legBody);
    ASSERT_EQ(ragdoll->colls.size(), 3u);
    EXPECT_EQ(ragdoll->colls[0].get(), hipBall);
    EXPECT_EQ(ragdoll->colls[1].get(), spineCapsule);
    EXPECT_EQ(ragdoll->colls[2].get(), armBox);

    for (auto& rb : ragdoll->rbs) ExpectInert(*rb);
    for (auto& c : ragdoll->colls) EXPECT_FALSE(c->enabled());
    ExpectRootUntouched();
    EXPECT_TRUE(animator->enabled());
    // Held still: a few steps later the bones are where they were authored.
    for (int i = 0; i < 20; ++i) engine.Frame(0.02);
    EXPECT_NEAR(hipBody->transform().position().y, 9, 1e-4f);
}

TEST_F(RagdollTest, ActivatragdollHandsTheBonesToPhysicsAndLeavesTheRootAndSecondCollidersAlone) {
    Build(true);
    Start();
    ragdoll->Activatragdoll();
    EXPECT_FALSE(animator->enabled());
    for (auto& rb : ragdoll->rbs) ExpectLive(*rb);
    for (auto& c : ragdoll->colls) EXPECT_TRUE(c->enabled());
    EXPECT_FALSE(hipSecond->enabled());  // only the first collider of a bone is switched
    ExpectRootUntouched();
    for (int i = 0; i < 20; ++i) engine.Frame(0.02);
    EXPECT_LT(hipBody->transform().position().y, 8.5f);  // falling now

    // Deactivating again leaves the animator off.
    ragdoll->Deactivatragdoll();
    EXPECT_FALSE(animator->enabled());
    for (auto& rb : ragdoll->rbs) ExpectInert(*rb);
}

TEST_F(RagdollTest, AFormWithoutAnAnimatorStillSwitchesEveryBone) {
    Build(false);
    Start();
    ragdoll->Activatragdoll();
    for (auto& rb : ragdoll->rbs) ExpectLive(*rb);
    for (auto& c : ragdoll->colls) EXPECT_TRUE(c->enabled());
    ExpectRootUntouched();
}

TEST_F(RagdollTest, BonesAddedAfterStartUpAreNeverSwitched) {
    Build(true);
    Start();
    SceneObject* late = Child("Tail", form, vec3(0, 0, -3));
    auto* lateBody = late->AddComponent<Rigidbody>();
    lateBody->useGravity = false;
    auto* lateBall = late->AddComponent<SphereCollider>();
    engine.Frame(0.02);
    ragdoll->Activatragdoll();
    EXPECT_FALSE(lateBody->useGravity);
    ragdoll->Deactivatragdoll();
    EXPECT_FALSE(lateBody->isKinematic);
    EXPECT_EQ(lateBody->interpolation, RigidbodyInterpolation::None);
    EXPECT_TRUE(lateBall->enabled());
    EXPECT_EQ(ragdoll->rbs.size(), 3u);
    EXPECT_EQ(ragdoll->colls.size(), 3u);
}

}  // namespace
