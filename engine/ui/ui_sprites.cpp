/*
 * Paints the UI's shapes from point-in-shape tests and keeps each result in a cache keyed by shape
 * and parameters. A request looks up its key; on a miss it builds a shade function, gives it to
 * the rasteriser and wraps the texture in a sprite. The pixels are computed later, when the lazy
 * texture is first needed, so shade functions capture their values by copy. Returned sprites are
 * copies that share the cached texture.
 */
#include "engine/ui/ui_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace engine {

namespace {

// 4 by 4 gives 16 samples a pixel, so edge alpha moves in steps of 1/16.
constexpr int kSamples = 4;  // per axis, for smooth edges

/// Fills a texture by supersampling: shade(x, y) returns (grey 0..1, covered) at a point in
/// pixel units (y down).
std::shared_ptr<Texture> raster(int w, int h, std::function<bool(float, float, float&)> shade) {
    // Painted when first drawn: headless runs never rasterise the HUD's shapes.
    auto t = Texture::makeLazy(w, h, [shade = std::move(shade)](Texture& t) {
        for (int y = 0; y < t.height; ++y) {
            for (int x = 0; x < t.width; ++x) {
                int covered = 0;
                float grey = 0;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        // Samples sit at the centres of the sub-cells: pixel 0 is tested at 0.125,
                        // 0.375, 0.625 and 0.875.
                        const float px = float(x) + (float(sx) + 0.5f) / kSamples;
                        const float py = float(y) + (float(sy) + 0.5f) / kSamples;
                        // Reset for each sample, so a shade function that leaves grey alone paints
                        // white.
                        float g = 1;
                        if (shade(px, py, g)) covered++, grey += g;
                    }
                }
                // Coverage becomes alpha: 8 of 16 samples give 0.5, stored as 128.
                const float a = float(covered) / float(kSamples * kSamples);
                // Grey is averaged over covered samples only, so an edge pixel keeps its full
                // shade and fades through alpha alone. Uncovered pixels are transparent white,
                // which keeps linear filtering from pulling a dark fringe into the edge.
                const float g = covered ? grey / float(covered) : 1.0f;
                const auto v = uint8_t(std::lround(g * 255.0f));
                t.setPixel(x, y, v, v, v, uint8_t(std::lround(a * 255.0f)));
            }
        }
    });
    t->filter = Texture::Filter::Linear;
    t->wrap = Texture::Wrap::Clamp;
    t->releaseAfterUpload = true;  // only ever drawn: the renderer's copy is the one kept
    return t;
}

// Clamps the point to the rectangle inset by r and accepts it within r of that result. For w = h =
// 36 and r = 16, (2, 2) clamps to (16, 16) and fails with 392 > 256, while (18, 1) passes with
// 225. Needs 2r no larger than w or h, since std::clamp requires ordered bounds.
bool inRoundedRect(float x, float y, float w, float h, float r) {
    const float cx = std::clamp(x, r, w - r), cy = std::clamp(y, r, h - r);
    const float dx = x - cx, dy = y - cy;
    return x >= 0 && y >= 0 && x <= w && y <= h && dx * dx + dy * dy <= r * r;
}

// Even-odd test: each edge crossed to the right of the point flips the answer.
bool inPolygon(float x, float y, const std::vector<Vec2>& poly) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[i], b = poly[j];
        // One end counts as above and the other does not, so a corner shared by two edges is not
        // counted twice, and a horizontal edge is skipped before the division by b.y - a.y.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

Sprite whole(std::shared_ptr<Texture> t, Vec4 border = {0, 0, 0, 0}) {
    Sprite s;
    s.texture = std::move(t);
    s.border = border;
    return s;
}

}  // namespace

Sprite UiSprites::white() {
    // Indexing inserts an empty sprite on the first request; assigning through the reference fills
    // the cache entry itself.
    auto& s = cache_["white"];
    if (!s.valid()) {
        s = whole(Texture::make(4, 4));
        s.texture->filter = Texture::Filter::Nearest;
        s.texture->wrap = Texture::Wrap::Clamp;
    }
    return s;
}

Sprite UiSprites::roundedRect(int radius) {
    // Raised before the key is built, so 0 and 1 share one entry.
    radius = std::max(radius, 1);
    auto& s = cache_["rounded" + std::to_string(radius)];
    if (!s.valid()) {
        // Radius 16 gives a 36 pixel texture with borders of 17, leaving a 2 pixel middle to
        // stretch between the corners.
        const int size = radius * 2 + 4;
        const float r = float(radius);
        s = whole(raster(size, size,
                         [=](float x, float y, float&) {
                             return inRoundedRect(x, y, float(size), float(size), r);
                         }),
                  Vec4(float(radius + 1)));
    }
    return s;
}

Sprite UiSprites::circle(int d) {
    auto& s = cache_["circle" + std::to_string(d)];
    if (!s.valid()) {
        const float r = float(d) * 0.5f;
        s = whole(raster(d, d, [=](float x, float y, float&) {
            return (x - r) * (x - r) + (y - r) * (y - r) <= r * r;
        }));
    }
    return s;
}

Sprite UiSprites::ring(int d, int thickness) {
    auto& s = cache_["ring" + std::to_string(d) + "_" + std::to_string(thickness)];
    if (!s.valid()) {
        // The defaults, 128 and 12, keep points between 52 and 64 pixels from the centre.
        const float r = float(d) * 0.5f, inner = r - float(thickness);
        s = whole(raster(d, d, [=](float x, float y, float&) {
            const float q = (x - r) * (x - r) + (y - r) * (y - r);
            return q <= r * r && q >= inner * inner;
        }));
    }
    return s;
}

Sprite UiSprites::arrow(ArrowDirection dir) {
    auto& s = cache_["arrow" + std::to_string(int(dir))];
    if (!s.valid()) {
        // Must equal the raster size below, as mirroring is done against it.
        const float n = 128;
        std::vector<Vec2> p;  // pointing right, then turned
        for (Vec2 v : {Vec2{16, 12}, Vec2{116, 64}, Vec2{16, 116}}) {
            switch (dir) {
                case ArrowDirection::Right:
                    p.push_back(v);
                    break;
                case ArrowDirection::Left:
                    p.push_back({n - v.x, v.y});
                    break;
                case ArrowDirection::Down:
                    // Swapping x and y turns the tip (116, 64) into (64, 116), which is the bottom
                    // because y grows downwards.
                    p.push_back({v.y, v.x});
                    break;
                case ArrowDirection::Up:
                    p.push_back({v.y, n - v.x});
                    break;
            }
        }
        s = whole(raster(128, 128, [=](float x, float y, float&) { return inPolygon(x, y, p); }));
    }
    return s;
}

Sprite UiSprites::star(int size) {
    auto& s = cache_["star" + std::to_string(size)];
    if (!s.valid()) {
        std::vector<Vec2> p;
        const float c = float(size) * 0.5f, outer = c * 0.98f, inner = outer * 0.45f;
        for (int i = 0; i < 10; ++i) {
            // Starts at -90 degrees, straight up with y down, and alternates outer and inner
            // corners every 36 degrees.
            const float a = glm::radians(-90.0f + 36.0f * float(i));
            const float r = (i % 2 == 0) ? outer : inner;
            // The lower points reach less far than the top one, so the star is shifted down to
            // look centred: at size 128 the shift is 3.84 pixels, putting the tip near y = 5 and
            // the lowest points near 119.
            p.push_back({c + r * std::cos(a), c + 0.06f * c + r * std::sin(a)});
        }
        s = whole(raster(size, size, [=](float x, float y, float&) { return inPolygon(x, y, p); }));
    }
    return s;
}

Sprite UiSprites::pedal() {
    auto& s = cache_["pedal"];
    if (!s.valid()) {
        const float w = 96, h = 160;
        s = whole(raster(96, 160, [=](float x, float y, float& grey) {
            if (!inRoundedRect(x, y, w, h, 18)) return false;
            // Ribs: darker bands across the plate, inset from its edge.
            const bool rib = x > 14 && x < w - 14 && y > 18 && y < h - 18 && int(y - 18) % 20 < 8;
            // Bands repeat every 20 pixels from y = 18 and are 8 deep: 18 to 26, 38 to 46, and so
            // on; the last is cut short at 142 by the inset.
            grey = rib ? 0.55f : 1.0f;
            return true;
        }));
    }
    return s;
}

Sprite UiSprites::wheel(int d) {
    auto& s = cache_["wheel" + std::to_string(d)];
    if (!s.valid()) {
        const float r = float(d) * 0.5f;
        // As fractions of the radius: at d = 256 the rim is 17.92 thick, the hub reaches 28.16,
        // and a spoke extends 11.52 to either side of its axis.
        const float rim = r * 0.14f, hub = r * 0.22f, spoke = r * 0.09f;
        s = whole(raster(d, d, [=](float x, float y, float& grey) {
            const float dx = x - r, dy = y - r;
            const float q = std::sqrt(dx * dx + dy * dy);
            if (q > r) return false;
            if (q >= r - rim) return true;
            // Tested before the spokes, which would otherwise paint over the darker hub in white.
            if (q <= hub) {
                grey = 0.8f;
                return true;
            }
            // Spokes: left, right and down from the hub (y down).
            if (std::fabs(dy) <= spoke) return true;
            // Limiting this one to dy > 0 leaves out an upward spoke.
            if (dy > 0 && std::fabs(dx) <= spoke) return true;
            return false;
        }));
    }
    return s;
}

}  // namespace engine
