/*
 * Stores each transform's placement relative to its parent and derives the world placement on
 * demand. Every change goes through MarkChanged, which flags the whole subtree as stale and tells
 * the watches; the next world read calls UpdateWorld, which refreshes the ancestors first and then
 * caches the result. SetParent also keeps the scene's root list right and tells the engine when
 * the move changes whether the object is active.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace gr {

const std::shared_ptr<Life>& Transform::life() const { return owner_->life(); }

Transform::~Transform() {
    // Watches still hanging stop hearing (a watch may outlive what it watched).
    for (TransformWatch* w = watches_; w;) {
        // Read before the links are cleared, or the rest of the list would be lost.
        TransformWatch* next = w->next_;
        w->on_ = nullptr;
        w->next_ = nullptr;
        w = next;
    }
}

// Watches form a linked list through their own next_ fields, so a watch can hang on one transform
// at a time and is taken off the old one first.
void Transform::AddWatch(TransformWatch& w) {
    if (w.on_ == this) return;
    if (w.on_) w.on_->RemoveWatch(w);
    w.on_ = this;
    w.next_ = watches_;
    watches_ = &w;
}

void Transform::RemoveWatch(TransformWatch& w) {
    if (w.on_ != this) return;
    // Walks the pointers that lead to each watch rather than the watches, so removing the head
    // needs no special case.
    for (TransformWatch** link = &watches_; *link; link = &(*link)->next_)
        if (*link == &w) {
            *link = w.next_;
            break;
        }
    w.on_ = nullptr;
    w.next_ = nullptr;
}

// Goes through all descendants even if they are already stale, since each has its own flag and
// watches to notify. The stale flag is set before the watches hear, so one that reads the world
// placement gets the new one.
void Transform::MarkChanged() {
    hasChanged = true;
    worldStale_ = true;
    for (TransformWatch* w = watches_; w; w = w->next_) w->Moved();
    for (Transform* c : children_) c->MarkChanged();
}

// Writing the value a transform already has is no move: nobody is told.
void Transform::SetLocalPosition(const vec3& p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    MarkChanged();
}
void Transform::SetLocalRotation(const quat& q) {
    const quat n = glm::normalize(q);
    if (SameBits(n, localRotation_)) return;
    localRotation_ = n;
    MarkChanged();
}
void Transform::SetLocalScale(const vec3& s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    MarkChanged();
}

namespace {
// translate(p) * rotate(q) * scale(s), written out: the rotation's columns
// scaled, the position below them.
glm::mat4 Compose(const vec3& p, const quat& q, const vec3& s) {
    const glm::mat3 r = glm::mat3_cast(q);
    return glm::mat4(glm::vec4(r[0] * s.x, 0), glm::vec4(r[1] * s.y, 0), glm::vec4(r[2] * s.z, 0),
                     glm::vec4(p, 1));
}
// a * b for two matrices whose last row is (0, 0, 0, 1), as world placements are.
glm::mat4 MultiplyAffine(const glm::mat4& a, const glm::mat4& b) {
    glm::mat4 m;
    // The zeros in b's last row let the first three columns skip a[3]; the 1 in its corner adds
    // a[3] once to the position.
    for (int c = 0; c < 3; ++c) m[c] = a[0] * b[c].x + a[1] * b[c].y + a[2] * b[c].z;
    m[3] = a[0] * b[3].x + a[1] * b[3].y + a[2] * b[3].z + a[3];
    return m;
}
}  // namespace

void Transform::UpdateWorld() const {
    // A fresh transform has only fresh ancestors, because MarkChanged flags everything below a
    // change. This test therefore need not look upward.
    if (!worldStale_) return;
    const glm::mat4 m = Compose(localPosition_, localRotation_, localScale_);
    if (parent_) {
        parent_->UpdateWorld();
        world_ = MultiplyAffine(parent_->world_, m);
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        // Scales multiply axis by axis, so 2 over 3 gives 6. Under a rotated, unevenly scaled
        // parent the matrix may also hold shear, which this vector cannot express.
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = m;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStale_ = false;
    // The inverse is left until InverseTransformPoint needs it, as inverting costs more than the
    // update.
    inverseStale_ = true;
}

const glm::mat4& Transform::localToWorld() const {
    UpdateWorld();
    return world_;
}

vec3 Transform::position() const {
    // Needs only the parent's matrix, so reading a position does not refresh this transform's own
    // cache.
    if (!parent_) return localPosition_;
    return vec3(parent_->localToWorld() * glm::vec4(localPosition_, 1));
}

quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

vec3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void Transform::SetPosition(const vec3& p) {
    // With the parent at x = 10 and scaled by 2, a world x of 14 is stored as local 2.
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const quat& q) {
    // World rotation is parent times local, so the parent's inverse has to stand on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const vec3& p, const quat& q) {
    SetPosition(p);
    SetRotation(q);
}

vec3 Transform::TransformPoint(const vec3& local) const { return vec3(localToWorld() * glm::vec4(local, 1)); }

vec3 Transform::InverseTransformPoint(const vec3& world) const {
    UpdateWorld();
    if (inverseStale_) {
        worldInverse_ = glm::inverse(world_);
        inverseStale_ = false;
    }
    return vec3(worldInverse_ * glm::vec4(world, 1));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Refuse cycles: a transform cannot go under its own descendant.
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return;
    vec3 wp{0};
    quat wr{1, 0, 0, 0};
    vec3 ws{1};
    if (worldPositionStays) {
        // Taken before the parent changes, since all three are computed through it.
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    bool wasActive = owner_->activeInHierarchy();
    Scene* scene = owner_->scene();
    if (parent_) {
        LeaveParentsChildren();
    } else if (scene) {
        scene->RemoveRoot(owner_);
    }
    parent_ = newParent;
    if (parent_)
        parent_->children_.push_back(this);
    else if (scene)
        scene->AddRoot(owner_);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        vec3 ps = parent_ ? parent_->lossyScale() : vec3(1);
        // A world scale of 6 under a parent scale of 2 becomes 3. An axis on which the parent's
        // scale is 0 keeps the world value, avoiding a division by zero.
        localScale_ = vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // Needed even after the setters: they stay silent when the local value is unchanged, the scale
    // was written directly, and a new parent moves the subtree anyway.
    MarkChanged();
    // Comes last, so the engine sees the finished hierarchy.
    if (wasActive != owner_->activeInHierarchy() && scene && scene->live() && !owner_->destroyed())
        scene->engine().ActiveChanged(*owner_);
}

void Transform::LeaveParentsChildren() {
    std::vector<Transform*>& siblings = parent_->children_;
    // Removing the last child skips the search; otherwise the remaining siblings keep their order.
    if (!siblings.empty() && siblings.back() == this)
        siblings.pop_back();
    else
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
}

// Unlike SetParent(nullptr), this neither adds the object to the scene's roots nor reports a
// change of active state. The local values stay, and now count from the world origin.
void Transform::LeaveParent() {
    if (!parent_) return;
    LeaveParentsChildren();
    parent_ = nullptr;
    MarkChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Follows the first living child of each name and does not back up: with two children "A", "A/B"
// fails if the first has no "B". An empty path gives this transform, and "A/" gives A.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name() == part && !c->owner_->destroyed()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace gr
