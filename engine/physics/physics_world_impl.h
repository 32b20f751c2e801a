#pragma once
// The inside of PhysicsWorld, private to engine/physics. Its work is spread by concern:
// colliders' shapes and where they sit (physics_world_shapes.cpp), bodies and their sync with
// the Transforms around the step (physics_world_bodies.cpp), joints
// (physics_world_joints.cpp), the step's contacts and their trigger and collision events
// (physics_world_contacts.cpp), and the queries (physics_world_queries.cpp).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/physics/moving_set_world.h"
#include "engine/physics/physics_slots.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ray_walk.h"

namespace engine {

inline btTransform poseOf(const Transform& t) {
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

/// One touching pair of colliders in a step.
struct Contact {
    uint64_t key = 0;
    uint32_t a = 0, b = 0;  ///< collider ids, a < b
    Vec3 point{0, 0, 0};
    Vec3 normalTowardsA{0, 1, 0};
    Vec3 relVelAminusB{0, 0, 0};
    float distance = 0;
    bool trigger = false;
    int missed = 0;  ///< steps a collision pair has gone without points
};

// Bullet's pools of contact manifolds and collision algorithms, made up front with every
// world. A level's pairs in contact number a few dozen; past the pools Bullet takes memory from
// the heap, with the same result.
inline btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    MovingSetWorld world{&dispatcher, &broadphase, &solver, &config};
    RayWalker rays;                 ///< the world's ray tests, without a stack made for each
    long long nonFiniteResets = 0;  ///< bodies put back after turning non-finite

    std::vector<std::unique_ptr<Slot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<std::unique_ptr<JointSlot>> joints;
    std::vector<WheelCollider*> wheels;
    std::vector<PhysicsStepListener*> listeners;
    std::unordered_map<uint32_t, Slot*> byId;
    /// Standalone static colliders by their transform: checked only when the scene lists the
    /// transform as moved, so a level's thousands of trunks cost nothing per step.
    std::unordered_map<const Transform*, std::vector<Slot*>> watched;
    std::vector<Slot*> followers;  ///< triggers riding on bodies: moved every step
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds;
    std::vector<Contact> previous, current;
    uint32_t nextId = 1;
    bool wheelsDirty = true;
    bool anyBodyDirty = false;
    bool jointsPending = false;
    bool collidersPending = false;

    Impl();
    ~Impl();

    /// Reads the shapes of new colliders, rebuilds changed bodies, makes pending joints and
    /// regroups the wheels: run before a step and before a query.
    void flush();

    // --- Colliders: their shapes and where they sit ------------------------------------

    /// The enabled body a collider belongs to: on its object or the nearest one up.
    static RigidBody* findBody(const Collider& c);
    void makeShape(Slot& s);
    /// Into its body's compound, or into the world standalone (static, or a trigger riding on
    /// a body).
    void attach(Slot& s);
    void detach(Slot& s);
    void markDirty(BodySlot& b);

    // --- Bodies and their sync with the Transforms --------------------------------------

    void applySettings(BodySlot& b);
    void rebuild(BodySlot& b);
    void groupWheels();
    /// Before the step: moved bodies, static colliders and riding triggers take their
    /// Transforms.
    void syncIn(float dt, const std::vector<Transform*>& movedTransforms);
    void runWheels(float dt);
    static bool finite(const btVector3& v);
    static bool finite(const btTransform& t);
    static bool finite(const Mat4& m);
    void recover(BodySlot& b, const char* what);
    /// After the step: dynamic bodies write their Transforms.
    void syncOut();

    // --- Joints ---------------------------------------------------------------------------

    void buildJoints();
    void dropJointsOf(RigidBody* rb);

    // --- Contacts and their events --------------------------------------------------------

    Slot* colliderOf(const btCollisionObject* o, int childIndex) const;
    static bool dynamic(const Slot* s);
    Vec3 pointVelocity(const Slot* s, const btVector3& p) const;
    /// This step's touching pairs, one record each, sorted by pair.
    void collect();
    Slot* alive(uint32_t id) const;

    enum class Ev { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

    /// Sends one event to the components on `receiver`'s object and on its body's object.
    void deliver(uint32_t receiverId, uint32_t otherId, Ev ev, const Contact& c, bool receiverIsA);
    void send(const Contact& c, bool enter);
    void dispatch();
    /// A collider leaves the world: whoever was touching it hears the exit now.
    void exitAll(uint32_t id);
};

}  // namespace engine
