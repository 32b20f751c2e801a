/*
 * Paints textures pixel by pixel from formulas, so the same arguments give the same image. The
 * natural surfaces start from noise, which sums octaves of valueNoise over a hashed lattice;
 * asphalt and grass then scatter flecks with a hash of their own, and road paints lines over
 * asphalt. The lattice wraps at its period, so these images repeat without a seam in the noise.
 * Colours pass through put, which clamps them to bytes but does not check the position.
 */
#include "engine/render/textures.h"

#include <algorithm>
#include <cmath>

namespace engine::textures {

namespace {

// Unsigned arithmetic wraps around by definition, so large products and negative coordinates are
// fine here.
uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

uint8_t byte(float v) {
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void put(Texture& t, int x, int y, Vec4 c) {
    t.setPixel(x, y, byte(c.x), byte(c.y), byte(c.z), byte(c.w));
}

// Needs at least one octave, or the division is 0 / 0. Three octaves have weights 0.5, 0.25 and
// 0.125; dividing by their sum, 0.875, brings the result back to 0..1.
float fbm(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    int period = cells;
    for (int o = 0; o < octaves; ++o) {
        sum += amp *
               valueNoise(u * float(period), v * float(period), period, seed + uint32_t(o) * 977u);
        norm += amp;
        amp *= 0.5f;
        // Frequency and wrap period double together, so each octave still repeats exactly over u
        // and v from 0 to 1.
        period *= 2;
    }
    return sum / norm;
}

}  // namespace

float valueNoise(float x, float y, int period, uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float tx = x - float(x0), ty = y - float(y0);
    auto at = [&](int ix, int iy) {
        // The remainder of a negative number is negative in C++, hence the second step: with
        // period 8, -1 becomes 7, and 8 becomes 0, so opposite edges share lattice values. The
        // period must not be 0.
        const int wx = ((ix % period) + period) % period, wy = ((iy % period) + period) % period;
        return float(hash(wx, wy, seed) & 0xffff) / 65535.0f;
    };
    // Smoothed weights have zero slope at the lattice points, which hides the creases plain linear
    // blending would show.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = glm::mix(at(x0, y0), at(x0 + 1, y0), sx);
    const float b = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
    return glm::mix(a, b, sy);
}

TexturePtr noise(int size, uint32_t seed, Vec4 dark, Vec4 light, int cells, int octaves) {
    auto t = Texture::make(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float n =
                fbm(float(x) / float(size), float(y) / float(size), cells, octaves, seed);
            put(*t, x, y, glm::mix(dark, light, n));
        }
    return t;
}

TexturePtr stripes(int w, int h, int count, Vec4 a, Vec4 b, float duty) {
    auto t = Texture::make(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The fraction of the way through the current stripe pair: with w = 8 and count = 2 it
            // runs 0, 0.25, 0.5, 0.75 and starts over, so a duty of 0.5 gives two pixels of each
            // colour.
            const float f = std::fmod(float(x) * float(count) / float(w), 1.0f);
            put(*t, x, y, f < duty ? a : b);
        }
    return t;
}

TexturePtr gradient(int w, int h, Vec4 top, Vec4 bottom) {
    auto t = Texture::make(w, h);
    // Repeating would let filtering blend the top row with the bottom one at the edges.
    t->wrap = Texture::Wrap::Clamp;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put(*t, x, y, glm::mix(top, bottom, h > 1 ? float(y) / float(h - 1) : 0.0f));
    return t;
}

TexturePtr checker(int size, int cells, Vec4 a, Vec4 b) {
    auto t = Texture::make(size, size);
    // Multiplying before dividing spreads uneven sizes: 10 pixels in 4 cells make widths 3, 2, 3,
    // 2. An odd cell count puts equal colours side by side where the texture repeats.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            put(*t, x, y, ((x * cells / size + y * cells / size) & 1) ? b : a);
    return t;
}

TexturePtr asphalt(int size, uint32_t seed) {
    auto t = noise(size, seed, {0.16f, 0.16f, 0.17f, 1}, {0.32f, 0.32f, 0.33f, 1}, 16, 3);
    // Speckles of lighter stone.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((hash(x, y, seed + 7) & 63) == 0) put(*t, x, y, {0.5f, 0.5f, 0.5f, 1});
    return t;
}

TexturePtr road(int size, uint32_t seed) {
    auto t = asphalt(size, seed);
    const Vec4 white{0.92f, 0.92f, 0.88f, 1};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / float(size), v = float(y) / float(size);
            const bool edge = u < 0.04f || u > 0.96f;
            // Painting only the first half of v makes dashes with gaps of equal length when the
            // road repeats. At size 256 the line is 7 pixels wide, columns 125 to 131.
            const bool centre = std::fabs(u - 0.5f) < 0.015f && v < 0.5f;
            if (edge || centre) put(*t, x, y, white);
        }
    return t;
}

TexturePtr dirt(int size, uint32_t seed) {
    return noise(size, seed, {0.30f, 0.22f, 0.14f, 1}, {0.52f, 0.41f, 0.28f, 1}, 8, 4);
}

TexturePtr grass(int size, uint32_t seed) {
    auto t = noise(size, seed, {0.18f, 0.34f, 0.10f, 1}, {0.36f, 0.55f, 0.20f, 1}, 8, 4);
    // Blades: short darker vertical flecks.
    for (int y = 0; y + 2 < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((hash(x, y, seed + 3) & 31) == 0)
                for (int k = 0; k < 3; ++k) put(*t, x, y + k, {0.12f, 0.26f, 0.07f, 1});
    return t;
}

TexturePtr rock(int size, uint32_t seed) {
    return noise(size, seed, {0.35f, 0.34f, 0.33f, 1}, {0.62f, 0.60f, 0.57f, 1}, 4, 5);
}

TexturePtr softDot(int size) {
    auto t = Texture::make(size, size);
    t->wrap = Texture::Wrap::Clamp;
    t->filter = Texture::Filter::Linear;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps the dot symmetric: size 4 gives -0.75, -0.25, 0.25
            // and 0.75.
            const float dx = (float(x) + 0.5f) / float(size) * 2 - 1,
                        dy = (float(y) + 0.5f) / float(size) * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Corners lie farther than 1 from the centre, so the clamp makes them fully
            // transparent. Colour stays white throughout and only alpha fades, so filtering brings
            // in no dark rim.
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            put(*t, x, y, {1, 1, 1, a * a * (3 - 2 * a)});
        }
    return t;
}

}  // namespace engine::textures
