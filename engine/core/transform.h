#pragma once
// Position, rotation and scale of one object, relative to its parent; the parent/child tree of
// the scene. World values are derived from the parent chain and cached until something moves.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // Local values, relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return eulerDegFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& deg) { setLocalRotation(quatFromEulerDeg(deg)); }

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return eulerDegFromQuat(rotation()); }
    void setEulerAngles(const Vec3& deg) { setRotation(quatFromEulerDeg(deg)); }
    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 forward() const { return rotation() * kForward; }

    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const {
        return glm::inverse(rotation()) * world;
    }

    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    /// Turns by Euler angles in degrees about the object's own axes.
    void rotate(const Vec3& eulerDeg) {
        setLocalRotation(localRotation_ * quatFromEulerDeg(eulerDeg));
    }
    void lookAt(const Vec3& worldTarget, const Vec3& worldUp = kUp);

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    /// Reparents; with worldPositionStays the world pose is kept, else the local values.
    /// A null parent makes the object a root. Parenting under a descendant is refused.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    /// Direct child by index, active or not; null when out of range.
    Transform* GetChild(int index) const;
    /// Direct child by name, active or not; "a/b" walks down the tree. Null when absent.
    Transform* Find(std::string_view name) const;
    const std::vector<Transform*>& children() const { return children_; }
    bool isChildOf(const Transform& other) const;
    int siblingIndex() const;
    /// The version of the tree this transform is in (Scene::hierarchyVersion): a path found by
    /// Find stays what Find would answer while this stays the same.
    uint64_t hierarchyVersion() const;

    /// Asks to hear of moves: while watched, every change of this transform's world pose (its
    /// own or an ancestor's) lists it in its scene's moved list (Scene::takeMovedTransforms).
    /// Counted: each addWatcher needs its removeWatcher.
    void addWatcher() { ++watchers_; }
    void removeWatcher() {
        if (watchers_) --watchers_;
    }

private:
    friend class GameObject;
    friend class Scene;
    void markDirty();
    void detachFromParent();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    uint16_t watchers_ = 0;
};

}  // namespace engine
