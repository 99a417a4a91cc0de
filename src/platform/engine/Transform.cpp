/*
 * Stores only the pose relative to the parent and works out world values by recursing up the
 * parent chain. World setters convert to local values and go through the SetLocal methods, which
 * also raise version_. Parent and child pointers must always agree and never form a loop, or these
 * walks would not end; SetParent keeps both rules.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"

namespace kestrow {

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // A parent below this transform is refused because it would close a loop.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    // The old world pose and version must be read before parent_ changes, as both depend on the
    // chain. Scale is not preserved: the local scale stays and the world scale follows the new
    // parent.
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    // This is the sum over the old chain. With own version 2 and a parent at 10 it is 12; moving
    // under a parent at 0 without keeping the pose gives 2 + 13 = 15, still above 12.
    uint64_t oldVersion = version();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) SetPositionAndRotation(worldPosition, worldRotation);
    // The version must keep growing even when the new parent's is smaller.
    version_ += oldVersion + 1;
    owner_.OnParentChanged();
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform, so a transform counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) {
    Transform* current = this;
    while (current && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Skipping empty parts makes "/a//b" equal to "a/b", and an empty path returns this
        // transform.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Going above the root gives null, which ends the loop and is returned.
            current = current->parent_;
            continue;
        }
        // Only direct children are searched, and the first with the name wins.
        auto it = std::find_if(current->children_.begin(), current->children_.end(),
                               [&](Transform* c) { return c->gameObject().name() == part; });
        current = it == current->children_.end() ? nullptr : *it;
    }
    return current;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Changed();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Keeps the quaternion at unit length, so rounding does not build up over repeated Rotate
    // calls.
    localRotation_ = glm::normalize(q);
    Changed();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Changed();
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    // The parent's rotation stands on the left, so the local one is applied first.
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
    // Multiplies axis by axis and ignores rotations between levels, so it is only approximate when
    // a rotated child sits under an unevenly scaled parent.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    // Solves parent * local = q for the local rotation.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // Scale, then rotation, then offset: point (1, 0, 0) with scale 2, no rotation and position
    // (5, 0, 0) becomes (7, 0, 0) in the parent's space.
    Vector3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // Undoes the steps of TransformPoint in reverse, so the outermost ancestor comes first.
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // A zero scale is divided as 1 to avoid infinities; the coordinate flattened on that axis
    // cannot be recovered.
    auto safe = [](float s) { return s == 0 ? 1.0f : s; };
    return unrotated / Vector3(safe(localScale_.x), safe(localScale_.y), safe(localScale_.z));
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    // Only rotation is undone, so a direction keeps its length whatever the scale.
    return glm::inverse(rotation()) * world;
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
    SetRotation(math::LookRotation(worldTarget - position(), up));
}

uint64_t Transform::version() const {
    // Adding the ancestors' counts makes a change anywhere above show here without visiting the
    // children.
    return version_ + (parent_ ? parent_->version() : 0);
}

}  // namespace kestrow
