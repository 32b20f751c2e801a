#pragma once
// What a component learns when its collider starts touching another one.

#include "engine/core/math.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;

struct Collision {
    Collider* collider = nullptr;      ///< the other collider
    RigidBody* rigidbody = nullptr;    ///< the other collider's body, null when it is static
    GameObject* gameObject = nullptr;  ///< the other body's object, else the other collider's
    Vec3 point{0, 0, 0};               ///< a contact point, world metres
    Vec3 normal{0, 1, 0};              ///< contact normal pointing towards the receiver
    Vec3 relativeVelocity{
        0, 0, 0};  ///< receiver's velocity minus the other's at the point, before the impact, m/s
    float relativeSpeed = 0.0f;  ///< length of relativeVelocity, m/s
};

}  // namespace engine
