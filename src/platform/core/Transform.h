#pragma once
// Position, rotation and scale of a scene object, relative to its parent,
// with the ordered list of children.
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TransformWatch.h"

namespace gr {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    SceneObject& object() const { return *owner_; }
    // Liveness of the owning object (lets Ref<Transform> work).
    const std::shared_ptr<Life>& life() const;

    // Local placement (relative to the parent).
    vec3 localPosition() const { return localPosition_; }
    quat localRotation() const { return localRotation_; }
    vec3 localScale() const { return localScale_; }
    vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalPosition(const vec3& p);
    void SetLocalRotation(const quat& q);
    void SetLocalEulerAngles(const vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }
    void SetLocalScale(const vec3& s);

    // World placement.
    vec3 position() const;
    quat rotation() const;
    vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    vec3 lossyScale() const;
    void SetPosition(const vec3& p);
    void SetRotation(const quat& q);
    void SetEulerAngles(const vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    void SetPositionAndRotation(const vec3& p, const quat& q);

    // Local-to-world matrix (translation, rotation, scale down the parent chain).
    // World placement is kept from the last query until this transform or a
    // parent changes, so a query costs a walk to the root only after a move.
    const glm::mat4& localToWorld() const;
    vec3 TransformPoint(const vec3& local) const;
    vec3 InverseTransformPoint(const vec3& world) const;
    vec3 forward() const { return rotation() * vec3(0, 0, 1); }
    vec3 up() const { return rotation() * vec3(0, 1, 0); }
    vec3 right() const { return rotation() * vec3(1, 0, 0); }

    // Hierarchy. With worldPositionStays the world placement is kept; otherwise
    // the local values are kept. A null parent makes the object a root.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    // Child by slash-separated path of names ("Arm/Hand"); nullptr when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform* root();

    // Set by the setters above whenever the placement changes; cleared by
    // whoever watches it. Setting it by hand tells no watch.
    bool hasChanged = false;

    // Hangs a watch on this transform (taking it off the one it was on) / takes it off.
    void AddWatch(TransformWatch& w);
    void RemoveWatch(TransformWatch& w);

private:
    friend class SceneObject;
    friend class Engine;
    void MarkChanged();
    // Takes this transform out of its parent's children (the parent stays set); a
    // teardown, the last child first, finds it at the end of the list.
    void LeaveParentsChildren();
    // Leaves its parent, as SetParent(nullptr) does, for an object being
    // destroyed (it does not become a root of its scene).
    void LeaveParent();
    // Brings the kept world placement up to date (parents first).
    void UpdateWorld() const;
    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    TransformWatch* watches_ = nullptr;
    vec3 localPosition_{0};
    quat localRotation_{1, 0, 0, 0};
    vec3 localScale_{1};
    // World placement as of the last query; stale while worldStale_ (set with
    // every change here or above, so a stale transform has only stale children).
    mutable glm::mat4 world_{1};
    mutable glm::mat4 worldInverse_{1};
    mutable quat worldRotation_{1, 0, 0, 0};
    mutable vec3 worldScale_{1};
    mutable bool worldStale_ = true;
    mutable bool inverseStale_ = true;
};

}  // namespace gr
