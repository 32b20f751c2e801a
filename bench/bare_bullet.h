#pragma once
// The bare Bullet program the physics benchmarks race the engine against: Bullet's default
// collision set-up, a dynamics world and the raycast vehicles' ray caster, nothing of ours.

#include <btBulletDynamicsCommon.h>

namespace bench {

struct BareBullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btDefaultVehicleRaycaster raycaster{&world};
};

}  // namespace bench
