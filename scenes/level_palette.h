#pragma once
// Every colour and material a level's objects are drawn in, in one place: the route's (stop
// bays, the warehouse, checkpoint gates, the passengers' shirts), made with the level's outline,
// and the world's (ground, trees, rocks, water, railway, props, signs), made when the world is
// first built, in the colours of its environment.

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "scenes/environment_look.h"

namespace game::level_build {

struct RoutePalette {
    engine::MaterialPtr bay;  ///< a stop's painted bay, see-through
    engine::MaterialPtr warehouseWalls;
    engine::MaterialPtr warehouseRoof;  ///< and its door
    engine::MaterialPtr checkpointFlag;
    engine::MaterialPtr checkpointPost;

    RoutePalette();

    /// The shirt of a passenger, by a number that differs from one figure to the next.
    static engine::Vec4 shirt(int n);
};

struct WorldPalette {
    engine::MaterialPtr bark, leavesDark, leavesLight;  ///< the environment's trees
    engine::MaterialPtr wood;                           ///< fences
    engine::MaterialPtr rock;                           ///< the environment's stone, textured
    engine::MaterialPtr water;                          ///< see-through and smooth
    engine::MaterialPtr concrete;                       ///< bridge decks
    engine::MaterialPtr steel;                          ///< rails and bridge railings
    engine::MaterialPtr sleeper;
    engine::MaterialPtr crate, barrel, cone;
    engine::MaterialPtr signBoard, post;
    engine::MaterialPtr banner;  ///< the finish arch's, chequered
    engine::MaterialPtr flagA, flagB;

    explicit WorldPalette(const EnvironmentLook& look);
};

/// The ground's one material: the environment's cover, rock and road textures blended by the
/// terrain shading.
engine::MaterialPtr groundMaterial(const EnvironmentLook& look);

}  // namespace game::level_build
