#pragma once
// Textures generated in code: value noise, stripes, gradients and the ground surfaces
// (asphalt, dirt, grass, rock) built from them. Same seed, same pixels.

#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/texture.h"

namespace engine::textures {

using TexturePtr = std::shared_ptr<Texture>;

/// Tileable value noise of `octaves` octaves between two colours; `cells` noise cells across.
TexturePtr noise(int size, uint32_t seed, Vec4 dark, Vec4 light, int cells = 8, int octaves = 4);
/// Stripes of `stripeCount` pairs across x, colour a then b; `duty` is a's share, 0..1.
TexturePtr stripes(int width, int height, int stripeCount, Vec4 a, Vec4 b, float duty = 0.5f);
/// A vertical gradient, `top` in the first row to `bottom` in the last.
TexturePtr gradient(int width, int height, Vec4 top, Vec4 bottom);
/// Checker of `cells` x `cells` squares.
TexturePtr checker(int size, int cells, Vec4 a, Vec4 b);
TexturePtr asphalt(int size = 128, uint32_t seed = 11);
/// Asphalt with a dashed white centre line along v and solid edge lines.
TexturePtr road(int size = 128, uint32_t seed = 12);
TexturePtr dirt(int size = 128, uint32_t seed = 13);
TexturePtr grass(int size = 128, uint32_t seed = 14);
TexturePtr rock(int size = 128, uint32_t seed = 15);
/// A soft round white spot fading to transparent (particles, lamp glows, decals).
TexturePtr softDot(int size = 32);

/// Tileable value noise in 0..1 at (x, y) in cells, wrapping every `period` cells.
float valueNoise(float x, float y, int period, uint32_t seed);

}  // namespace engine::textures
