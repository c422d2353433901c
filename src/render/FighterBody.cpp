/*
 * Builds a figure by chaining matrices down the bones, hips to spine to head, and adding one
 * scaled shape to the MeshPass for each body part. Add first asks HipsOf for the skeleton, which
 * is remembered in skeletons_ so that it can still be found after it leaves the form. Colliders on
 * the bones set the sizes of most parts, with fixed defaults where a bone has none. A missing bone
 * only leaves out what hangs on it, and a form without hips becomes a single capsule.
 */
#include "render/FighterBody.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "render/MeshPass.h"
#include "render/MeshShapes.h"

namespace gr {

namespace {

glm::mat4 Local(const Transform& t) {
    return glm::scale(glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()),
                      t.localScale());
}

// A child by name (bones are direct children).
const Transform* Child(const Transform* parent, std::string_view name) {
    // Accepting null lets lookups be chained: without a spine, the head and the hand come out null
    // too.
    if (!parent) return nullptr;
    for (const Transform* c : parent->children())
        if (c->object().name() == name) return c;
    return nullptr;
}

// The size scales this one shape only. The bone's matrix stays as it was, so child bones do not
// inherit the stretch. For a capsule the callers pass half the height as y.
glm::mat4 Part(const glm::mat4& bone, vec3 centre, vec3 size) {
    return glm::scale(glm::translate(bone, centre), size);
}

// A capsule from world point a to b, `thick` across.
glm::mat4 Limb(vec3 a, vec3 b, float thick) {
    const vec3 d = b - a;
    const float length = glm::length(d);
    // Points this close give no direction to divide out, so the limb becomes a shape of even size
    // at a.
    if (length < 1e-5f) return glm::scale(glm::translate(glm::mat4(1), a), vec3(thick));
    const vec3 up = d / length;
    // The helper axis must not be parallel to the limb, or the cross product would be zero and
    // normalizing it would give NaN. Limbs running nearly along z therefore use x instead.
    const vec3 side = glm::normalize(glm::cross(up, std::abs(up.z) > 0.9f ? vec3(1, 0, 0) : vec3(0, 0, 1)));
    // This order keeps the basis right-handed (an upright limb gives side +x and front +z), so the
    // shape is not mirrored and its faces keep their winding for culling.
    const vec3 front = glm::cross(side, up);
    glm::mat4 m(1);
    m[0] = glm::vec4(side * thick, 0);
    // Half the length plus a little, so the ends reach past both points: a length of 2 and a
    // thickness of 0.4 give 1 + 0.1 = 1.1.
    m[1] = glm::vec4(up * (length * 0.5f + thick * 0.25f), 0);
    m[2] = glm::vec4(front * thick, 0);
    m[3] = glm::vec4((a + b) * 0.5f, 1);
    return m;
}

vec3 Origin(const glm::mat4& m) { return vec3(m[3]); }

// Moves the colour by t toward b but keeps a's alpha, so a see-through fighter stays evenly
// see-through.
Color Mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

// The box a bone's box collider gives it, or a default.
void BoxOf(const Transform* bone, vec3& centre, vec3& size) {
    // Centre and size go in holding the caller's defaults and are left untouched when there is no
    // bone or no box collider.
    if (const BoxCollider* b = bone ? bone->object().GetComponent<BoxCollider>() : nullptr) {
        centre = b->center;
        size = b->size;
    }
}

}  // namespace

FighterBody::FighterBody()
    : cube_(MeshShapes::Find("cube")),
      sphere_(MeshShapes::Find("sphere")),
      capsule_(MeshShapes::Find("capsule")),
      cone_(MeshShapes::Find("cone")) {}

const Transform* FighterBody::HipsOf(const SceneObject& form) {
    const Transform* child = Child(&form.transform(), "Hips");
    Skeleton* free = nullptr;
    for (Skeleton& s : skeletons_) {
        // The form is gone; the first such entry is reused below, so the list grows only with the
        // number of forms alive together.
        if (!s.form) {
            free = free ? free : &s;
            continue;
        }
        if (s.form.get() != &form) continue;
        // Refreshed while the hips are still a direct child, so the entry holds the latest ones
        // when they are moved away. The result can be null if the remembered hips no longer exist.
        if (child) s.hips = Ref<Transform>(const_cast<Transform*>(child));
        return s.hips.get();
    }
    // A form first met without hips gets no entry, so hips added later are still picked up.
    if (!child) return nullptr;
    Skeleton entry{Ref<SceneObject>(const_cast<SceneObject*>(&form)), Ref<Transform>(const_cast<Transform*>(child))};
    if (free)
        *free = entry;
    else
        skeletons_.push_back(entry);
    return child;
}

vec3 FighterBody::Add(const SceneObject& form, const glm::mat4& world, const Color& color,
                      MeshCatalogue::Composite tier, MeshPass& pass) {
    const Transform* hips = HipsOf(form);
    if (!hips) {
        // No bones: a plain figure of the form's size.
        pass.Add(capsule_, Part(world, vec3(0, 1, 0), vec3(0.7f, 1, 0.5f)), color);
        return Origin(world);
    }
    // Bones still on the form follow its placement; carried off, their own.
    const bool carried = hips->parent() != &form.transform();
    // Hidden bones add no parts, but the caller still gets a position.
    if (carried && !hips->object().activeInHierarchy()) return Origin(world);
    const Transform* spine = Child(hips, "Spine");
    const Transform* head = Child(spine, "Head");
    const Transform* hand = Child(spine, "Hand");
    const Transform* legs[2] = {Child(hips, "LegL"), Child(hips, "LegR")};

    const Color dark = Mix(color, Color{0.08f, 0.07f, 0.1f, color.a}, 0.55f);
    // A channel of 0.5 becomes 0.5 + 0.5 * 0.3 = 0.65.
    const Color light = Mix(color, Color{1, 1, 1, color.a}, 0.3f);
    const Color ink{0.06f, 0.05f, 0.08f, color.a};
    const Color ivory{0.95f, 0.9f, 0.78f, color.a};

    // Attached hips build on the matrix passed in; carried ones no longer hang under the form, so
    // their own world matrix counts.
    const glm::mat4 hipsW = carried ? hips->localToWorld() : world * Local(*hips);
    vec3 c(0), s(0.5f, 0.35f, 0.3f);
    BoxOf(hips, c, s);
    pass.Add(cube_, Part(hipsW, c, s * vec3(1, 0.9f, 1.1f)), dark);

    // Legs: the bone's capsule, and a foot at its lower end pointing forward.
    for (const Transform* leg : legs) {
        if (!leg) continue;
        const glm::mat4 legW = hipsW * Local(*leg);
        float r = 0.11f, h = 0.85f;
        vec3 lc(0, -0.4f, 0);
        if (const CapsuleCollider* cap = leg->object().GetComponent<CapsuleCollider>()) {
            r = cap->radius;
            h = cap->height;
            lc = cap->center;
        }
        const float thick = r * 2.4f;
        pass.Add(capsule_, Part(legW, lc, vec3(thick, h * 0.5f, thick)), color);
        // The foot sits just above the leg's lower end: with the defaults the leg ends at -0.4 -
        // 0.425 = -0.825 and the foot's centre is at -0.775.
        pass.Add(cube_, Part(legW, lc + vec3(0, -h * 0.5f + 0.05f, 0.08f), vec3(thick * 1.1f, 0.12f, thick * 1.7f)),
                 dark);
    }
    if (!spine) return Origin(hipsW) * vec3(1, 0, 1) + vec3(0, Origin(world).y, 0);

    const glm::mat4 spineW = hipsW * Local(*spine);
    vec3 tc(0, 0.3f, 0), ts(0.55f, 0.6f, 0.3f);
    BoxOf(spine, tc, ts);
    // The torso, rounded: a capsule as wide and tall as the box.
    pass.Add(capsule_, Part(spineW, tc, vec3(ts.x, ts.y * 0.55f, ts.z * 1.5f)), color);
    const float shoulderY = tc.y + ts.y * 0.4f, shoulderX = ts.x * 0.5f;

    // Arms: from each shoulder to the hand (the free arm mirrors the bone's hand).
    if (hand) {
        float hr = 0.1f;
        if (const SphereCollider* sc = hand->object().GetComponent<SphereCollider>()) hr = sc->radius;
        const vec3 handLocal = hand->localPosition();
        // Limb and the fists are placed in world space, so the scale that Part gets from the
        // bone's matrix must be multiplied in by hand. It is read from the x axis alone, which
        // assumes an even scale.
        const float k = glm::length(vec3(spineW[0]));  // the form's scale
        // A hand at exactly x = 0 counts as the positive side. The sign pairs the real hand with
        // the shoulder on its own side, so the arms do not cross.
        const float boneSide = handLocal.x < 0 ? -1.0f : 1.0f;
        for (float side : {boneSide, -boneSide}) {
            const vec3 shoulder = vec3(spineW * glm::vec4(shoulderX * side, shoulderY, 0, 1));
            const vec3 local = side == boneSide ? handLocal : handLocal * vec3(-1, 1, 1);
            const vec3 fist = vec3(spineW * glm::vec4(local, 1));
            pass.Add(capsule_, Limb(shoulder, fist, hr * 1.3f * k), color);
            pass.Add(sphere_, glm::scale(glm::translate(glm::mat4(1), fist), vec3(hr * 2.6f * k)), light);
        }
    }

    // Head with eyes looking forward (+z).
    if (head) {
        float r = 0.22f;
        if (const SphereCollider* sc = head->object().GetComponent<SphereCollider>()) r = sc->radius;
        const glm::mat4 headW = spineW * Local(*head);
        pass.Add(sphere_, Part(headW, vec3(0), vec3(r * 2.1f)), light);
        // The eye centres lie about 0.97r from the head's centre, near the surface of a ball 2.1r
        // across, so the eyes stand out of the face.
        for (float x : {-1.0f, 1.0f}) pass.Add(sphere_, Part(headW, vec3(x * r * 0.38f, r * 0.15f, r * 0.88f), vec3(r * 0.32f)), ink);
        if (tier == MeshCatalogue::Composite::FighterLarge)
            for (float x : {-1.0f, 1.0f}) {
                glm::mat4 horn = glm::translate(headW, vec3(x * r * 0.62f, r * 0.55f, 0));
                // The minus sign tilts each horn outward: the one at +x turns by -28 degrees,
                // which leans its tip toward +x. Scaling comes last so that the tilt does not skew
                // the cone.
                horn = glm::rotate(horn, glm::radians(-x * 28.0f), vec3(0, 0, 1));
                pass.Add(cone_, glm::scale(horn, vec3(r * 0.42f, r * 1.1f, r * 0.42f)), ivory);
            }
    }

    if (tier != MeshCatalogue::Composite::Fighter) {
        // Shoulder pads and a belt.
        for (float x : {-1.0f, 1.0f})
            pass.Add(sphere_, Part(spineW, vec3(x * shoulderX * 1.05f, shoulderY, 0), vec3(ts.x * 0.5f, ts.x * 0.36f, ts.x * 0.5f)),
                     dark);
        pass.Add(cube_, Part(spineW, vec3(tc.x, tc.y - ts.y * 0.45f, 0), vec3(ts.x * 1.04f, 0.09f, ts.z * 1.55f)), ink);
    }
    if (tier == MeshCatalogue::Composite::FighterLarge)
        pass.Add(cube_, Part(spineW, tc + vec3(0, ts.y * 0.08f, ts.z * 0.62f), vec3(ts.x * 0.72f, ts.y * 0.5f, 0.06f)),
                 ivory);
    // Sideways the shadow follows the hips, but its height is the form's, so it stays at ground
    // level when the hips rise.
    return vec3(Origin(hipsW).x, Origin(world).y, Origin(hipsW).z);
}

}  // namespace gr
