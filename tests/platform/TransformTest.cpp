// World placement of transforms: kept between queries, it must follow every
// change made anywhere above a transform as well as on it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"

using namespace gr;

namespace {

// The world matrix composed from the local values alone, root first.
glm::mat4 Composed(const Transform& t) {
    // Scale acts first, then rotation, then translation, and the parent's matrix is multiplied
    // from the left. The recursion ends at the transform without a parent. Nothing here reads a
    // kept world value, so the result is an independent reference.
    glm::mat4 m = glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                  glm::scale(glm::mat4(1), t.localScale());
    return t.parent() ? Composed(*t.parent()) * m : m;
}

void ExpectNear(const glm::mat4& a, const glm::mat4& b, const std::string& what) {
    // glm matrices are indexed by column first, so the message gives the column and then the row.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << what << " [" << c << "][" << r << "]";
}

// One change to try. Every change receives all four transforms, so that the table can mix changes
// to the chain with changes of parent.
struct Change {
    std::string name;
    std::function<void(Transform& root, Transform& mid, Transform& leaf, Transform& other)> apply;
};

TEST(TransformTest, KeptWorldPlacementFollowsEveryChangeAboveAndOnTheTransform) {
    const std::vector<Change> changes = {
        {"root moved", [](Transform& r, Transform&, Transform&, Transform&) { r.SetLocalPosition({5, -2, 1}); }},
        {"root turned",
         [](Transform& r, Transform&, Transform&, Transform&) { r.SetLocalEulerAngles({0, 90, 0}); }},
        {"middle scaled", [](Transform&, Transform& m, Transform&, Transform&) { m.SetLocalScale({2, 3, 0.5f}); }},
        {"middle set in world",
         [](Transform&, Transform& m, Transform&, Transform&) { m.SetPositionAndRotation({1, 1, 1}, quat(1, 0, 0, 0)); }},
        {"leaf moved", [](Transform&, Transform&, Transform& l, Transform&) { l.SetPosition({-3, 4, 9}); }},
        {"leaf put under another parent, world kept",
         [](Transform&, Transform&, Transform& l, Transform& o) { l.SetParent(&o, true); }},
        {"leaf put under another parent, local kept",
         [](Transform&, Transform&, Transform& l, Transform& o) { l.SetParent(&o, false); }},
        {"middle made a root", [](Transform&, Transform& m, Transform&, Transform&) { m.SetParent(nullptr, false); }},
        {"other parent moved after the leaf went under it",
         [](Transform&, Transform&, Transform& l, Transform& o) {
             // Reading the position after the new parent is set makes the leaf keep a value that
             // depends on Other. The move below must then reach it through the new parent.
             l.SetParent(&o, false);
             (void)l.position();
             o.SetLocalPosition({0, 10, 0});
         }},
    };
    for (const Change& change : changes) {
        // A fresh engine for each case, so that no change builds on an earlier one.
        Engine engine;
        SceneObject* root = engine.CreateObject("Root");
        SceneObject* mid = engine.CreateObject("Mid", &root->transform());
        SceneObject* leaf = engine.CreateObject("Leaf", &mid->transform());
        SceneObject* other = engine.CreateObject("Other");
        root->transform().SetLocalPosition({1, 2, 3});
        root->transform().SetLocalEulerAngles({10, 20, 30});
        mid->transform().SetLocalPosition({0, 1, 0});
        mid->transform().SetLocalScale({2, 2, 2});
        leaf->transform().SetLocalPosition({0, 0, 4});
        leaf->transform().SetLocalEulerAngles({0, 0, 45});
        // Other is moved and turned away from the chain, so going under it with local values kept
        // gives a clearly different world placement.
        other->transform().SetLocalPosition({-7, 0, 2});
        other->transform().SetLocalEulerAngles({0, 180, 0});
        // Every world value is asked for once, so that all of them are kept.
        Transform& l = leaf->transform();
        (void)l.position();
        (void)l.rotation();
        (void)l.lossyScale();
        (void)l.InverseTransformPoint(vec3(1));
        (void)mid->transform().localToWorld();

        change.apply(root->transform(), mid->transform(), l, other->transform());

        // Composed after the change, from the local values it left. Setters that take world values
        // are therefore checked for agreement between local and world values, not for reaching the
        // requested place.
        const glm::mat4 expected = Composed(l);
        ExpectNear(l.localToWorld(), expected, change.name + ": matrix");
        const vec3 p = l.position();
        // The fourth column of the matrix holds the translation.
        EXPECT_NEAR(glm::distance(p, vec3(expected[3])), 0, 1e-4f) << change.name << ": position";
        const vec3 away = l.TransformPoint({1, 2, 3});
        // The fourth component 1 makes the translation count. The point found here is then sent
        // back through the inverse, which must return (1, 2, 3).
        EXPECT_NEAR(glm::distance(away, vec3(expected * glm::vec4(1, 2, 3, 1))), 0, 1e-3f) << change.name;
        EXPECT_NEAR(glm::distance(l.InverseTransformPoint(away), vec3(1, 2, 3)), 0, 1e-3f) << change.name;
        // The world rotation turns forward as the matrix does (scale divided out).
        const vec3 forward = glm::normalize(vec3(expected[2]));
        EXPECT_NEAR(glm::distance(l.forward(), forward), 0, 1e-4f) << change.name << ": rotation";
        vec3 scale(1);
        // The expected scale is the product of the local scales, axis by axis, without rotations.
        // With the middle at (2, 3, 0.5) it is (2, 3, 0.5), though the leaf's 45 degree turn makes
        // the first matrix column about 2.55 long.
        for (const Transform* t = &l; t; t = t->parent()) scale *= t->localScale();
        EXPECT_NEAR(glm::distance(l.lossyScale(), scale), 0, 1e-5f) << change.name << ": scale";
    }
}

}  // namespace
