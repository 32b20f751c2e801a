#pragma once
// A picture for UI images: a region of a shared texture, with an optional border that a
// sliced image keeps at its size while the middle stretches (rounded button corners).

#include <memory>

#include "engine/core/math.h"
#include "engine/core/texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture> texture;  ///< null: plain colour
    Vec4 uv{0, 0, 1, 1};               ///< u0, v0, u1, v1 in the texture (v0 the top row)
    Vec4 border{0, 0, 0, 0};           ///< left, bottom, right, top in texture pixels; 0 = none
    bool valid() const { return texture != nullptr; }
    /// Size of the region in texture pixels.
    Vec2 pixelSize() const {
        if (!texture) return {0, 0};
        return {(uv.z - uv.x) * float(texture->width), (uv.w - uv.y) * float(texture->height)};
    }
};

}  // namespace engine
