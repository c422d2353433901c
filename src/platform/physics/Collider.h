#pragma once
// The base of every collider: a shape on its object that touches others.
// With a Rigidbody on the same object it moves with that body; without one it
// is static and follows its transform when the transform changes. A trigger
// pushes nothing and reports OnTrigger; a solid collider reports OnCollision.
// A disabled collider takes no part. Fields written between physics steps
// take effect at the next step (each field tells the world it was written).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/ColliderField.h"

class btCollisionShape;
class btCollisionObject;

namespace gr {

template <class T>
class TypeBuilder;
class Log;
class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    ColliderField<bool> isTrigger{this, false};  // reports overlaps without pushing
    ColliderField<vec3> center{this, vec3(0)};    // offset of the shape from the object's origin (local units)

    Collider() = default;
    // A copy holds the same values and starts outside any world.
    Collider(const Collider& other);
    Collider& operator=(const Collider&) = delete;
    ~Collider() override;

    // The body this collider moves with (the Rigidbody on its object), or nullptr when static.
    Rigidbody* attachedRigidbody() const;
    // True while the collider takes part in the physics world.
    bool inWorld() const { return bullet_.shape != nullptr; }

    // Joins the physics world (riding on the object's body, if it has one).
    void OnEnable() override;
    // Leaves the physics world.
    void OnDisable() override;
    // The shape's size along each local axis, before the object's scale (local units).
    virtual vec3 LocalSize() const = 0;

    // Adds the fields every collider has to a class description.
    template <class T>
    static void DescribeBase(TypeBuilder<T>& t) {
        t.template Field<ColliderField<bool>>("isTrigger", &T::isTrigger)
            .template Field<ColliderField<vec3>>("center", &T::center);
    }

protected:
    // A new Bullet shape for the collider's fields at this world scale (signed);
    // odd values are mended with a warning in `log`.
    virtual btCollisionShape* BuildShape(const vec3& scale, Log& log) const = 0;
    // The shape fields' values side by side as raw bytes: the world keeps a
    // copy of them as applied and rebuilds the shape of a written collider
    // whose values differ from it, bit for bit.
    using ShapeBytes = std::array<std::byte, 16>;
    virtual ShapeBytes ShapeValues() const { return {}; }
    // The points the shape is built from (a mesh's), or nullptr: compared with a copy as well.
    virtual const std::vector<vec3>* ShapePoints() const { return nullptr; }
    // Packs shape field values for ShapeValues (16 bytes in all at most).
    template <class... F>
    static ShapeBytes Pack(const F&... values) {
        static_assert((sizeof(F) + ... + 0) <= sizeof(ShapeBytes));
        ShapeBytes bytes{};
        size_t at = 0;
        ((std::memcpy(bytes.data() + at, &values, sizeof(F)), at += sizeof(F)), ...);
        return bytes;
    }
    // The object's path and class, for warnings ("Wall/Piece1: BoxCollider").
    std::string Where() const;

private:
    friend class PhysicsWorld;
    friend void NoteFieldWritten(Collider& owner);
    // Tells the world that the collider's transform (or a parent) moved.
    struct Follow final : TransformWatch {
        Collider* self = nullptr;
        void Moved() override;
    };
    // The Bullet side of the collider; a clone starts without one.
    struct BulletState {
        BulletState() = default;
        BulletState(const BulletState&) {}
        BulletState& operator=(const BulletState&) = delete;
        PhysicsWorld* world = nullptr;
        size_t slot = 0;                       // index in the world's list of colliders
        btCollisionObject* object = nullptr;   // own object when static or a trigger on a body
        Rigidbody* body = nullptr;             // the body it rides on
        Follow follow;                         // hangs on the transform while in the world
        uint32_t id = 0;                       // names the collider in contact pairs
        int child = -1;                        // index in the body's compound
        int movedSlot = -1;                    // place in the world's list of moved colliders, -1 when not in it
        int writtenSlot = -1;                  // place in the world's list of written colliders, -1 when not in it
        // Fields as last applied.
        vec3 centre{0};                        // mended (a centre that is not a number is 0)
        vec3 scale{1};
        btCollisionShape* shape = nullptr;     // null while waiting to be placed again
        bool trigger = false;
        // The fields as code wrote them when last applied, to tell a change
        // from a write of the same value (bit for bit: a NaN equals itself).
        vec3 writtenCentre{0};
        ShapeBytes shapeValues{};
        std::vector<vec3> points;              // ShapePoints, for a shape built from them
    };
    BulletState bullet_;
};

}  // namespace gr
