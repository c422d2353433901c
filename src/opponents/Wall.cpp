#include "opponents/Wall.h"

#include <cstdint>

#include "flow/Gamemanager.h"
#include "platform/components/Renderer.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Label.h"

namespace gr {

void Wall::Describe(TypeBuilder<Wall>& t) {
    t.Field("brokenWall", &Wall::brokenWall)
        .Field("flag", &Wall::flag)
        .Field("radius", &Wall::radius)
        .Field("force", &Wall::force)
        .Field("layer", &Wall::layer)
        .Field("rend", &Wall::rend)
        .Field("label", &Wall::label)
        .Field("color", &Wall::color)
        .Field("OnBreak", &Wall::OnBreak);
}

void Wall::OnStart() { flag = false; }

void Wall::OnCollision(const Contact& contact) {
    // 1. The tag of the body that hit: its rigid body's object, or the collider's own without one.
    const SceneObject* other = contact.other;
    if (contact.otherBody)
        other = &contact.otherBody->object();
    else if (contact.otherCollider)
        other = &contact.otherCollider->object();
    if (!other || flag) return;
    if (!other->CompareTag("Ragdoll") && !other->CompareTag("WallCollider")) return;  // contract text
    Break();
}

void Wall::Break() {
    // 2. Broken once.
    flag = true;
    const vec3 centre = transform().position();

    // 3-4. The broken copy, each of its pieces on its own way out.
    if (brokenWall) {
        SceneObject* copy = engine().Instantiate(*brokenWall, centre, transform().rotation());
        Transform& pieces = copy->transform();
        for (int i = 0; i < pieces.childCount(); ++i)
            StartSequence(PieceSequence(Ref<SceneObject>(&pieces.GetChild(i)->object())));
    } else {
        log().Warning("Wall \"" + object().path() + "\" has no brokenWall: it breaks without pieces");
    }

    // 5. The explosion falls off over `force`, not over the query's radius: everything in reach
    // is pushed at nearly full strength.
    for (Collider* hit : PhysicsWorld::Of(engine()).OverlapSphere(centre, radius, static_cast<uint32_t>(layer))) {
        SceneObject& o = hit->object();
        if (Rigidbody* rb = o.GetComponent<Rigidbody>())
            rb->AddExplosionForce(force, centre, force, 0, ForceMode::Force);
        if (Renderer* r = o.GetComponent<Renderer>()) r->SetColor(color);
    }

    // 6. Slow motion for the break.
    if (Gamemanager* gm = Gamemanager::instance.get()) gm->ShowSlowMotion();

    // 7. The object stays active, so the piece sequences it owns keep running.
    if (Renderer* r = object().GetComponent<Renderer>()) r->SetEnabled(false);
    if (Collider* c = object().GetComponent<Collider>()) c->SetEnabled(false);

    // 8. The break stands whatever its listeners do.
    try {
        OnBreak.Invoke();
    } catch (...) {
        log().Warning("Issue in Event Calls");  // contract text
    }
}

Sequence Wall::PieceSequence(Ref<SceneObject> piece) {
    // 1. Real seconds: slow motion does not hold the pieces up.
    co_await RealSeconds(2);
    // 2. Tell the break.
    log().Warning("this is working!");  // contract text
    // 3. No longer solid, the piece sinks through the ground.
    if (piece) {
        Collider* shape = piece->GetComponent<MeshCollider>();
        if (!shape) shape = piece->GetComponent<Collider>();
        if (shape) shape->isTrigger = true;
    }
    // 4. Two real seconds more.
    co_await RealSeconds(2);
    // 5. Then the piece is gone.
    if (piece) engine().Destroy(piece.get());
}

}  // namespace gr
