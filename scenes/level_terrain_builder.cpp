#include "scenes/level_terrain_builder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/job_queue.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/prefab_kit.h"
#include "scenes/level_build_kit.h"
#include "scenes/level_palette.h"
#include "scenes/level_world.h"

namespace game::level_build {

using engine::GameObject;
using engine::MaterialPtr;
using engine::MeshPtr;
using engine::Scene;
using engine::Vec2;
namespace kit = engine::prefab_kit;
namespace mk = engine::mesh_kit;

MaterialPtr buildTerrain(Scene& s, GameObject& world,
                         const std::shared_ptr<const TerrainData>& terrain,
                         const RailwayLayout& railway, const TerrainChunking& chunking,
                         const EnvironmentLook& look) {
    const int chunkCells = chunking.chunkCells, farStep = chunking.farStep;
    const std::array<float, 2>& lodFromM = chunking.lodFromM;
    const TerrainData& t = *terrain;
    const engine::HeightGrid& g = t.grid;
    GameObject& root = child(s, "Terrain", world);
    addTerrainCollider(root, terrain);
    // The ground's meshes and textures are only ever drawn: a headless run needs the collider
    // alone.
    if (s.engine().headless()) return nullptr;

    MaterialPtr ground = groundMaterial(look);

    const int cells = std::max(1, chunkCells);
    const int chunksX = (g.columns - 2) / cells + 1, chunksZ = (g.rows - 2) / cells + 1;
    auto span = [&](int c, int res) { return std::min(cells, res - 1 - c * cells); };
    // Chunks the road, the river or the railway bed run through keep every sample; the rest may
    // be coarser, where the step divides the chunk.
    std::vector<int> steps(size_t(chunksX) * size_t(chunksZ), 1);
    for (int cz = 0; cz < chunksZ; ++cz)
        for (int cx = 0; cx < chunksX; ++cx) {
            const int sx = span(cx, g.columns), sz = span(cz, g.rows);
            if (farStep <= 1 || sx % farStep != 0 || sz % farStep != 0) continue;
            bool road = false;
            for (int z = cz * cells; z <= cz * cells + sz && !road; ++z)
                for (int x = cx * cells; x <= cx * cells + sx && !road; ++x) {
                    const size_t i = g.index(x, z);
                    road = t.roadMask[i] > 0 ||
                           (i < t.waterLevelM.size() && t.waterLevelM[i] > g.heights[i] + 1e-3f);
                }
            const Vec2 lo = t.originXZ() + Vec2(float(cx * cells), float(cz * cells)) * g.cellSize;
            const Vec2 hi = lo + Vec2(float(sx), float(sz)) * g.cellSize;
            const Vec2 mid = (lo + hi) * 0.5f;
            const float reach = glm::length(hi - lo) * 0.5f + railway.bedWidthM + 10.0f;
            for (size_t i = 0; i + 1 < railway.points.size() && !road; ++i) {
                const Vec2 a = railway.points[i], b = railway.points[i + 1];
                const float len2 = glm::dot(b - a, b - a);
                const float u =
                    len2 > 0 ? std::clamp(glm::dot(mid - a, b - a) / len2, 0.0f, 1.0f) : 0.0f;
                road = glm::length(a + (b - a) * u - mid) < reach;
            }
            if (!road) steps[size_t(cz) * size_t(chunksX) + size_t(cx)] = farStep;
        }
    auto stepOf = [&](int cx, int cz) {
        if (cx < 0 || cz < 0 || cx >= chunksX || cz >= chunksZ) return 1;
        return steps[size_t(cz) * size_t(chunksX) + size_t(cx)];
    };

    engine::TerrainPaint paint;
    paint.uvPerMetre = 0.12f;
    paint.rockSlope = look.rockSlope;
    paint.road = [&t](int x, int z) { return float(t.roadMask[t.grid.index(x, z)]) / 255.0f; };
    // Mud shows as churned dirt: it takes the dirt channel's share from grass and rock.
    paint.dirt = [&t](int x, int z) {
        const size_t i = t.grid.index(x, z);
        return i < t.mudMask.size() ? float(t.mudMask[i]) / 255.0f * 0.85f : 0.0f;
    };
    // Every chunk's patches first: its own, then the coarser ones for far away, whose inside
    // turns coarser while the edges stay as they are, so a chunk meets its neighbours without
    // a crack at whatever level either is drawn.
    struct Chunk {
        int cx, cz;
        std::vector<engine::TerrainPatch> patches;
        std::vector<MeshPtr> meshes;
    };
    std::vector<Chunk> chunks;
    for (int cz = 0; cz < chunksZ; ++cz)
        for (int cx = 0; cx < chunksX; ++cx) {
            engine::TerrainPatch patch;
            patch.x0 = cx * cells;
            patch.z0 = cz * cells;
            patch.cellsX = span(cx, g.columns);
            patch.cellsZ = span(cz, g.rows);
            patch.step = stepOf(cx, cz);
            patch.relative = true;
            // A shared edge takes the coarser of its two chunks' steps, so both draw it alike.
            const int next[4] = {stepOf(cx, cz - 1), stepOf(cx, cz + 1), stepOf(cx - 1, cz),
                                 stepOf(cx + 1, cz)};
            for (int i = 0; i < 4; ++i) patch.edgeStep[i] = std::max(patch.step, next[i]);
            Chunk c{cx, cz, {patch}, {}};
            const int maxStep = std::max(1, std::min(patch.cellsX, patch.cellsZ) / 2);
            int step = patch.step;
            for (float from : lodFromM) {
                const int coarser = std::min(maxStep, std::max(step * 2, patch.step == 1 ? 2 : 8));
                if (coarser <= step || from <= 0) break;
                step = coarser;
                c.patches.push_back(patch);
                c.patches.back().step = step;
            }
            chunks.push_back(std::move(c));
        }
    // The meshes are made side by side: they only read the terrain.
    engine::jobQueue().parallelFor(chunks.size(), [&](size_t i) {
        for (const engine::TerrainPatch& p : chunks[i].patches)
            chunks[i].meshes.push_back(mk::terrain(g, paint, p));
    });
    for (Chunk& c : chunks) {
        const engine::TerrainPatch& patch = c.patches[0];
        // Only ever drawn (the collider reads the height grid): the renderer's copy is the one.
        for (const MeshPtr& m : c.meshes) m->releaseAfterUpload = true;
        c.meshes[0]->name = "terrain chunk";
        GameObject& chunk =
            kit::meshObject(s, "Chunk " + std::to_string(c.cx) + "," + std::to_string(c.cz),
                            c.meshes[0], ground, &root.transform(),
                            {g.origin.x + float(patch.x0) * g.cellSize, 0,
                             g.origin.z + float(patch.z0) * g.cellSize});
        auto& renderer = *chunk.GetComponent<engine::MeshRenderer>();
        renderer.castShadows = false;
        for (size_t k = 1; k < c.meshes.size(); ++k) {
            c.meshes[k]->name = "terrain chunk lod";
            renderer.lods.push_back({c.meshes[k], lodFromM[k - 1]});
        }
    }
    return ground;
}

}  // namespace game::level_build
