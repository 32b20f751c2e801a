#pragma once
// The ground of a level: one collider over the whole height field and, where it is drawn,
// render chunks with coarser levels of detail for far away.

#include <array>
#include <memory>

#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "rules/level_layout.h"
#include "scenes/environment_look.h"
#include "world/terrain.h"

namespace game::level_build {

struct TerrainChunking {
    int chunkCells = 32;  ///< terrain cells along each side of a render chunk
    int farStep = 4;      ///< samples per render-mesh cell in chunks off the road; 1: all
    /// Metres from the camera where a chunk turns coarser, twice; 0: no further.
    std::array<float, 2> lodFromM{120.0f, 240.0f};
};

/// "Terrain" under `world` with its collider and, unless headless, its "Chunk <cx>,<cz>"
/// meshes; returns the ground's material (none when headless). Chunks the road, the river or
/// the railway bed run through keep every sample.
engine::MaterialPtr buildTerrain(engine::Scene& s, engine::GameObject& world,
                                 const std::shared_ptr<const TerrainData>& terrain,
                                 const RailwayLayout& railway, const TerrainChunking& chunking,
                                 const EnvironmentLook& look);

}  // namespace game::level_build
