#pragma once
// Ground from a height grid, in the object's frame: sample (0, 0) sits at the grid's origin,
// columns run along +X and rows along +Z. The grid is shared, not copied: a level's terrain
// hands the collider the same heights its meshes are built from.

#include <memory>

#include "engine/core/height_grid.h"
#include "engine/physics/collider.h"

namespace engine {

class TerrainCollider final : public Collider {
public:
    std::shared_ptr<const HeightGrid> grid;  ///< at least 2 × 2 samples

    /// Takes a grid of its own (tests, small grounds).
    void setGrid(HeightGrid g) { grid = std::make_shared<const HeightGrid>(std::move(g)); }
    /// Height of the ground at (x, z) in the object's frame, metres.
    float heightAt(float x, float z) const { return grid ? grid->heightAt(x, z) : 0.0f; }

    ShapeDesc shape() const override {
        ShapeDesc d;
        d.kind = ShapeDesc::Kind::Heightfield;
        d.grid = grid;
        return d;
    }
};

}  // namespace engine
