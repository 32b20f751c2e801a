#pragma once
// Ground from a grid of heights. The object's origin is the grid's first sample (column 0,
// row 0); columns run along +X and rows along +Z, `spacing` metres apart; heights are metres
// above the object.

#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class TerrainCollider final : public Collider {
public:
    int columns = 0;       ///< samples along +X, at least 2
    int rows = 0;          ///< samples along +Z, at least 2
    float spacing = 1.0f;  ///< metres between neighbouring samples
    std::vector<float>
        heights;  ///< rows × columns, row-major (index = row * columns + column), metres

    /// Height of the grid at (x, z) in the object's frame, bilinear between samples; 0 outside.
    float heightAt(float x, float z) const;

    ShapeDesc shape() const override {
        ShapeDesc d;
        d.kind = ShapeDesc::Kind::Heightfield;
        d.heights = &heights;
        d.columns = columns;
        d.rows = rows;
        d.spacing = spacing;
        return d;
    }
};

}  // namespace engine
