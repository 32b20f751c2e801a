#pragma once
// The scene's physics: one rigid-body world stepped once per fixed step with exactly that
// step. Before the step kinematic bodies and static colliders take their Transforms and
// wheels push their bodies; after it dynamic bodies write their Transforms, step listeners
// run, and the trigger and collision events of the step are dispatched to components on
// active objects.

#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace engine {

class Collider;
class GameObject;
class Joint;
class RigidBody;
class WheelCollider;

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0.0f;             ///< metres from the ray's origin
    Collider* collider = nullptr;      ///< the collider hit (a child of a compound names itself)
    RigidBody* rigidbody = nullptr;    ///< its body, null for static scenery
    GameObject* gameObject = nullptr;  ///< the body's object, else the collider's
};

/// Told after every physics step, before events go out (the vehicle publishes its speed).
class PhysicsStepListener {
public:
    virtual ~PhysicsStepListener() = default;
    virtual void afterPhysicsStep(float dt) = 0;
};

class PhysicsWorld final : public SceneService {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void fixedStep(float dt) override;

    Vec3 gravity() const;
    /// Metres per second squared (default 0, -9.81, 0).
    void setGravity(const Vec3& g);

    /// Closest solid hit along `direction` (normalised here) within maxDistance metres.
    /// Triggers are skipped; so is `ignore`'s compound when given.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 const RigidBody* ignore = nullptr) const;

    /// Closest solid hit of a sphere of `radius` metres swept from `origin` along `direction`
    /// within maxDistance metres; `hit.distance` is how far the sphere's centre got. Triggers
    /// are skipped; so is `ignore`'s compound when given. A sphere that starts touching
    /// something is not reported against it.
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                    RaycastHit& hit, const RigidBody* ignore = nullptr) const;

    /// Whether a solid collider (no trigger; not `ignore`'s compound when given) reaches into
    /// the box of half sizes `halfExtents` metres at `center`, turned by `rotation`.
    bool overlapsBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                     const RigidBody* ignore = nullptr) const;

    /// Pushes every dynamic body within `radius` metres of `center` away from it once: an impulse
    /// of `impulse` N·s falling linearly to 0 at the radius, aimed from `upwardsModifier` metres
    /// below the centre so things are thrown up.
    void applyExplosion(const Vec3& center, float radius, float impulse, float upwardsModifier);

    void addStepListener(PhysicsStepListener* listener);
    void removeStepListener(PhysicsStepListener* listener);

    /// Steps taken since the world was made.
    long long steps() const { return steps_; }
    /// Times a body turned non-finite (or was placed at a non-finite pose) and was put back
    /// at its last good pose at rest.
    long long nonFiniteResets() const;
    /// Bodies and colliders in the world now (for tests of enabling and destroying).
    int bodyCount() const;
    int colliderCount() const;

    // Membership, called by the components from their OnEnable/OnDisable.
    void addCollider(Collider& c);
    /// Touching colliders hear an exit unless `notify` is false (teardown).
    void removeCollider(Collider& c, bool notify = true);
    void addBody(RigidBody& b);
    /// Its colliders move to the next body up or become static, unless `rehome` is false
    /// (teardown).
    void removeBody(RigidBody& b, bool rehome = true);
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    /// A body's mass, constraints or centre of mass changed.
    void bodyChanged(RigidBody& b);

    struct Impl;

private:
    Scene& scene_;
    std::unique_ptr<Impl> impl_;
    long long steps_ = 0;
};

}  // namespace engine
