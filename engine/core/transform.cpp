/*
 * Keeps an object's position, rotation and scale relative to its parent and derives the world pose
 * on demand. Setters store a local value and mark the transform and its descendants dirty;
 * localToWorldMatrix rebuilds the cached matrix and rotation at the next read. World setters
 * convert into the parent's space and pass through the local ones. Reparenting also tells the
 * scene that the tree changed.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

void Transform::markDirty() {
    // Descendants of a dirty transform are dirty already, and a watched one among them was
    // listed as moved when it became dirty: nobody has read its pose since.
    if (dirty_) return;
    dirty_ = true;
    if (watchers_) owner_.scene().noteMoved(*this);
    for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    // Clearing the flag first gets past markDirty's early return, so a watched transform is
    // reported on each set even if its pose was still unread.
    dirty_ = false;
    markDirty();
}

void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    dirty_ = false;
    markDirty();
}

void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    dirty_ = false;
    markDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        if (parent_) {
            // The recursion cleans each ancestor before this transform, which keeps the rule
            // markDirty relies on: a dirty transform has no clean descendant.
            world_ = parent_->localToWorldMatrix() * local;
            // Chained from quaternions because the matrix columns also carry scale.
            worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    return Vec3(localToWorldMatrix()[3]);
}

Quat Transform::rotation() const {
    localToWorldMatrix();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    const Mat4& m = localToWorldMatrix();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(world, 1.0f));
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    setRotation(lookRotation(target - position(), worldUp));
}

uint64_t Transform::hierarchyVersion() const {
    return owner_.scene().hierarchyVersion();
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// The walk starts at this transform, so it counts as its own child; SetParent relies on that to
// refuse itself as parent.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}

// Leaves the cached pose and dirty_ alone, so the caller must dirty the transform, as both
// branches of SetParent do.
void Transform::detachFromParent() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    parent_ = nullptr;
    owner_.scene().noteHierarchyChanged();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(*this)) {
        reportProgrammerError("core", "SetParent: an object cannot become its own descendant");
        return;
    }
    // Read while parent_ is still the old parent; after the switch the old world pose could not be
    // rebuilt.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    detachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    owner_.scene().noteHierarchyChanged();
    if (worldPositionStays) {
        dirty_ = true;
        const Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1);
        // Divided per axis: world scale 6 under a parent of scale 3 becomes local 2.
        localScale_ = worldScale / parentScale;
        // Converts through the new parent_: world x 5 under an unrotated, unscaled parent at x 2
        // becomes local x 3.
        setPosition(worldPos);
        setRotation(worldRot);
    } else {
        dirty_ = false;
        markDirty();
    }
    owner_.onParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)];
}

Transform* Transform::Find(std::string_view name) const {
    const size_t slash = name.find('/');
    const std::string_view head = name.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_.name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // A dead end does not stop the search: with two children named a, "a/b" tries the second
        // when the first has no b.
        if (Transform* t = c->Find(name.substr(slash + 1))) return t;
    }
    return nullptr;
}

}  // namespace engine
