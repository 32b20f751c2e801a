#pragma once
// World-side records of colliders, bodies and joints. Private to engine/physics: the only
// header outside the .cpp files that names Bullet types.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/height_grid.h"
#include "engine/core/math.h"

namespace engine {

class Collider;
class Joint;
class RigidBody;
class WheelCollider;
struct BodySlot;

inline btVector3 toBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 fromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat fromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

/// Which kind of record a collision object's user pointer holds.
enum SlotKind : int { kColliderObject = 1, kBodyObject = 2 };

struct Slot {
    Collider* collider = nullptr;
    uint32_t id = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    std::shared_ptr<const HeightGrid> grid;  ///< heightfield samples (the shape points into them)
    btTransform offset = btTransform::getIdentity();  ///< shape in the collider object's frame
    std::unique_ptr<btCollisionObject> object;        ///< when standalone (static, or a trigger)
    BodySlot* body = nullptr;                         ///< compound member or followed body
    bool follows = false;                             ///< a trigger riding on a body
    int childIndex = -1;
    bool pending = true;  ///< shape not read yet: fields are set after AddComponent
    Mat4 lastPose{0.0f};
};

struct BodySlot {
    RigidBody* rb = nullptr;
    uint32_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::unique_ptr<btRigidBody> body;
    std::vector<Slot*> children;  ///< compound child i is children[i]
    std::vector<WheelCollider*> wheels;
    bool dirty = true;  ///< shape needs a rebuild
    bool inWorld = false;
    Mat4 lastWritten{0.0f};
    btVector3 preV{0, 0, 0}, preW{0, 0, 0}, preCom{0, 0, 0};
    /// The body's pose after its last step that left it finite (its start pose before that).
    btTransform goodPose = btTransform::getIdentity();
    bool haveGoodPose = false;
    bool reportedNonFinite = false;  ///< the one log line about it was written
};

struct JointSlot {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    RigidBody* a = nullptr;
    RigidBody* b = nullptr;
};

}  // namespace engine
