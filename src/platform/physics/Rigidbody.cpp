/*
 * Connects the body component to Bullet and reads and writes its constraint flags as content.
 * Enabling adds the body to the PhysicsWorld, and disabling or destroying it goes back through the
 * world pointer held in bullet_. Velocity setters act on the Bullet body at once, while forces are
 * handed to the world through Push. The setters judge by the settings last applied in bullet_, not
 * by the public fields, so a changed isKinematic counts only once the world has taken it over.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <span>

#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace gr {

GR_ENUM(RigidbodyInterpolation, {{RigidbodyInterpolation::None, "None"},
                                 {RigidbodyInterpolation::Interpolate, "Interpolate"}})

namespace {

struct ConstraintName {
    RigidbodyConstraints value;
    const char* name;
};
// Named sets first, so that writing picks the shortest name.
constexpr ConstraintName kConstraintNames[] = {
    {RigidbodyConstraints::None, "None"},
    {RigidbodyConstraints::FreezeAll, "FreezeAll"},
    {RigidbodyConstraints::FreezePosition, "FreezePosition"},
    {RigidbodyConstraints::FreezeRotation, "FreezeRotation"},
    {RigidbodyConstraints::FreezePositionX, "FreezePositionX"},
    {RigidbodyConstraints::FreezePositionY, "FreezePositionY"},
    {RigidbodyConstraints::FreezePositionZ, "FreezePositionZ"},
    {RigidbodyConstraints::FreezeRotationX, "FreezeRotationX"},
    {RigidbodyConstraints::FreezeRotationY, "FreezeRotationY"},
    {RigidbodyConstraints::FreezeRotationZ, "FreezeRotationZ"},
    {RigidbodyConstraints::FreezeNone, "FreezeNone"},
};

std::string ConstraintNames() {
    std::string out;
    for (auto& n : kConstraintNames) out += (out.empty() ? "" : ", ") + std::string(n.name);
    return out;
}

RigidbodyConstraints ReadConstraintName(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.FailType("a constraint name", j);
    const std::string& s = j.get_ref<const std::string&>();
    for (auto& n : kConstraintNames)
        if (s == n.name) return n.value;
    // No return follows, so this relies on Fail not returning.
    ctx.Fail("unknown constraint \"" + s + "\"; expected one of " + ConstraintNames());
}

// One NaN or infinite component rejects the whole vector, which keeps such values out of the
// stored velocities and the simulation.
bool Finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
btVector3 ToBt(const vec3& v) { return btVector3(v.x, v.y, v.z); }
vec3 ToGlm(const btVector3& v) { return vec3(v.x(), v.y(), v.z()); }

}  // namespace

// Constraints in content: a name ("FreezeAll"), a list of names
// (["FreezePositionX", "FreezeRotation"]) or the flags as a number (126).
template <>
struct Codec<RigidbodyConstraints> {
    static void Read(RigidbodyConstraints& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_string()) {
            v = ReadConstraintName(j, ctx);
        } else if (j.is_array()) {
            // Collected apart from v, so v changes only after every element has been read. An
            // empty list gives None, and repeated names do no harm because the flags are or-ed.
            RigidbodyConstraints all = RigidbodyConstraints::None;
            for (size_t i = 0; i < j.size(); ++i) {
                LoadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
                all = all | ReadConstraintName(j[i], ctx);
            }
            v = all;
        } else if (j.is_number_integer()) {
            long long n = j.get<long long>();
            // 126 is the sum of the six flags, so the mask finds any other bit: 6 passes as
            // FreezePositionX with FreezePositionY, while 1 and 128 fail.
            if (n < 0 || (n & ~126ll) != 0)
                ctx.Fail("constraint flags " + std::to_string(n) + " are not a sum of 2, 4, 8, 16, 32 and 64");
            v = static_cast<RigidbodyConstraints>(n);
        } else {
            ctx.FailType("a constraint name, a list of names or a number", j);
        }
    }
    static void Remap(RigidbodyConstraints&, const RemapContext&) {}
    // An exact match gives a single name; other sets become a list of single axes. For example 114
    // (2 + 112) is written as FreezePositionX, FreezeRotationX, FreezeRotationY and
    // FreezeRotationZ, which Read combines to 114 again.
    static nlohmann::json Write(const RigidbodyConstraints& v, SaveContext&) {
        for (auto& n : kConstraintNames)
            if (n.value == v) return n.name;
        nlohmann::json out = nlohmann::json::array();
        for (size_t i = 4; i < 10; ++i)
            if (HasFlags(v, kConstraintNames[i].value)) out.push_back(kConstraintNames[i].name);
        return out;
    }
};

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("interpolation", &Rigidbody::interpolation)
        .Field("constraints", &Rigidbody::constraints);
}

Rigidbody::~Rigidbody() {
    if (bullet_.world) bullet_.world->Forget(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(engine()).Add(*this); }

void Rigidbody::OnDisable() {
    if (bullet_.world) bullet_.world->Remove(*this);
}

// Bullet's value is the live one while a body exists; the stored copy answers only without a body.
vec3 Rigidbody::velocity() const {
    return bullet_.body ? ToGlm(bullet_.body->getLinearVelocity()) : bullet_.velocity;
}

void Rigidbody::SetVelocity(const vec3& v) {
    if (!Finite(v)) return;
    // Stored before the body check, so a velocity set outside the world is kept and velocity()
    // returns it.
    bullet_.velocity = v;
    if (!bullet_.body || bullet_.kinematic) return;
    // The factor multiplies per axis: (3, 4, 5) with a linear factor of (1, 0, 1) becomes (3, 0,
    // 5).
    bullet_.body->setLinearVelocity(ToBt(v) * bullet_.body->getLinearFactor());
    // Setting a velocity does not wake a sleeping Bullet body, so without this it would stay at
    // rest.
    bullet_.body->activate(true);
}

vec3 Rigidbody::angularVelocity() const {
    return bullet_.body ? ToGlm(bullet_.body->getAngularVelocity()) : bullet_.angular;
}

// Works like SetVelocity, with the angular factor holding back the frozen rotation axes.
void Rigidbody::SetAngularVelocity(const vec3& w) {
    if (!Finite(w)) return;
    bullet_.angular = w;
    if (!bullet_.body || bullet_.kinematic) return;
    bullet_.body->setAngularVelocity(ToBt(w) * bullet_.body->getAngularFactor());
    bullet_.body->activate(true);
}

// Push takes a force and a velocity change, and each mode fills one of them. With mass 2, an
// Acceleration of 3 is passed as force 6, and an Impulse of 10 as a velocity change of 5. Outside
// the world the call is dropped, not kept for later.
void Rigidbody::AddForce(const vec3& force, ForceMode mode) {
    if (!bullet_.world || !Finite(force)) return;
    // Keeps the impulse division away from zero; a negative or NaN mass also ends up at 1e-7.
    float m = mass >= 1e-7f ? mass : 1e-7f;
    switch (mode) {
        case ForceMode::Force: bullet_.world->Push(*this, force, vec3(0)); break;
        case ForceMode::Acceleration: bullet_.world->Push(*this, force * m, vec3(0)); break;
        case ForceMode::Impulse: bullet_.world->Push(*this, vec3(0), force / m); break;
        case ForceMode::VelocityChange: bullet_.world->Push(*this, vec3(0), force); break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, const vec3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    vec3 away = transform().position() - explosionPosition;
    float distance = glm::length(away);
    // Beyond the radius the falloff below would turn negative and pull the body inwards.
    if (explosionRadius > 0 && distance > explosionRadius) return;
    // Falls off linearly: force 100 with radius 10 at distance 4 gives 60. The true distance
    // counts here, so upwardsModifier changes the direction but not the strength.
    float strength = explosionRadius > 0 ? explosionForce * (1 - distance / explosionRadius) : explosionForce;
    // Aiming from a centre seen lower lifts the body.
    vec3 aim = away + vec3(0, upwardsModifier, 0);
    float length = glm::length(aim);
    // A body at the aimed centre has no direction to normalise, so it is pushed straight up.
    vec3 direction = length > 1e-6f ? aim / length : vec3(0, 1, 0);
    AddForce(direction * strength, mode);
}

// A kinematic body never counts as sleeping here, nor does one without a Bullet body.
bool Rigidbody::IsSleeping() const { return bullet_.body && !bullet_.kinematic && !bullet_.body->isActive(); }

}  // namespace gr
