/*
 * Works out which tiles of the window differ from the previous update, by hashing the UI draw
 * commands that touch each one. An update reduces every command to a clipped pixel rect, hashes
 * its content, and mixes that hash into the tiles under the rect in draw order. Tiles whose hash
 * differs from the stored one are marked dirty. The rectangle queries read the result of the
 * latest update, so that has to run first.
 */
#include "engine/ui/ui_tiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Odd, so multiplying by it modulo 2^64 can be undone and merges no two hash values.
constexpr uint64_t kPrime = 0x100000001b3ull;

// Depends on order, so two overlapping commands that trade places change the tile's hash.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * kPrime;
}

uint64_t mixBytes(uint64_t h, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        uint32_t w;
        std::memcpy(&w, p + i, 4);
        h = (h ^ w) * kPrime;
    }
    return h;
}

}  // namespace

PixelRect PixelRect::intersect(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Rects that do not overlap give size 0 rather than a negative one: x 0 to 10 against 20 to 25
    // gives x = 20, width 0.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PixelRect commandClip(const UiDrawCommand& c, int width, int height) {
    const int x = std::max(0, int(c.clip.x)), y = std::max(0, int(c.clip.y));
    // The default clip width of 1e9 becomes 1920 in a window 1920 wide. A clip that starts beyond
    // the right edge goes negative here and is raised to 0 below.
    const int w = int(std::min(c.clip.z, float(width) - float(x))),
              h = int(std::min(c.clip.w, float(height) - float(y)));
    return {x, y, std::max(0, w), std::max(0, h)};
}

PixelRect commandPixels(const UiDrawList& list, const UiDrawCommand& c, int width, int height) {
    // Added as size_t so that a large firstIndex cannot wrap round and pass the check.
    if (c.indexCount == 0 || size_t(c.firstIndex) + c.indexCount > list.indices.size()) return {};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (uint32_t k = c.firstIndex; k < c.firstIndex + c.indexCount; ++k) {
        const uint32_t v = list.indices[k];
        // One bad index empties the whole command. Update relies on this: it reads the vertices of
        // a non-empty command without checking again.
        if (v >= list.vertices.size()) return {};
        const Vec2 p = list.vertices[v].position;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // std::min and std::max keep their first argument when the second is NaN, so if every x is
    // NaN, x0 stays at 1e30 and x1 at -1e30.
    if (!(x0 <= x1 && y0 <= y1)) return {};  // not finite
    // Rounds outwards so partly covered pixels count: 10.2 to 19.5 becomes 10 to 20.
    const auto lo = [](float f) { return int(std::max(-1e6f, std::floor(f))); };
    const auto hi = [](float f) { return int(std::min(1e6f, std::ceil(f))); };
    const PixelRect bounds{lo(x0), lo(y0), hi(x1) - lo(x0), hi(y1) - lo(y0)};
    return bounds.intersect(commandClip(c, width, height)).intersect({0, 0, width, height});
}

void UiTiles::update(const UiDrawList& list, int width, int height,
                     const std::vector<uint64_t>& textureKeys) {
    // The tile count can stay the same after a resize, so the old hashes are dropped to make every
    // tile dirty.
    if (width != width_ || height != height_) last_.clear();
    width_ = width, height_ = height;
    // Rounds up so a partial tile at the edge gets its own column: with tiles of 32, a width of
    // 100 would give 4 columns, the last 4 pixels wide.
    cols_ = (std::max(0, width) + kTile - 1) / kTile;
    rows_ = (std::max(0, height) + kTile - 1) / kTile;
    const size_t tiles = size_t(cols_) * size_t(rows_);
    now_.assign(tiles, 0);
    ink_.assign(tiles, 0);
    rects_.clear();
    for (size_t i = 0; i < list.commands.size(); ++i) {
        const UiDrawCommand& c = list.commands[i];
        const PixelRect r = commandPixels(list, c, width, height);
        // Stored even when empty, so rects_ lines up with the command list by index.
        rects_.push_back(r);
        if (r.empty()) continue;
        // The texture is represented only by its key, so a repainted picture is noticed only if
        // its key changes. A missing key counts as 0.
        uint64_t h = mix(i < textureKeys.size() ? textureKeys[i] : 0, c.indexCount);
        h = mixBytes(h, &c.clip, sizeof c.clip);
        for (uint32_t k = c.firstIndex; k < c.firstIndex + c.indexCount; ++k)
            h = mixBytes(h, &list.vertices[list.indices[k]], sizeof(UiVertex));
        // The -1 gives the last pixel inside the rect, so one that ends exactly on a tile border
        // does not touch the next tile. The rect is already cut to the window, which keeps the
        // indices in range.
        for (int row = r.y / kTile; row <= (r.y + r.h - 1) / kTile; ++row)
            for (int col = r.x / kTile; col <= (r.x + r.w - 1) / kTile; ++col) {
                const size_t t = size_t(row) * size_t(cols_) + size_t(col);
                // A command that moves changes both the tiles it left and the ones it entered, so
                // both are repainted.
                now_[t] = mix(now_[t], h);
                ink_[t] = 1;
            }
    }
    // True on the first update and after a resize, when there is nothing to compare with.
    const bool all = last_.size() != tiles;
    dirty_.assign(tiles, 0);
    inked_ = changed_ = 0;
    for (size_t t = 0; t < tiles; ++t) {
        inked_ += ink_[t];
        dirty_[t] = all || now_[t] != last_[t];
        changed_ += dirty_[t];
    }
    // Keeps this update's hashes for the next comparison and recycles the other buffer.
    std::swap(now_, last_);
}

PixelRect UiTiles::tileRect(int col, int row) const {
    return PixelRect{col * kTile, row * kTile, kTile, kTile}.intersect({0, 0, width_, height_});
}

std::vector<PixelRect> UiTiles::changedRects() const {
    // Spans of changed tiles along each row, then a span grown downwards while the next row
    // has the very same span.
    std::vector<PixelRect> out;
    std::vector<PixelRect> open;  // spans ending on the row above
    for (int row = 0; row < rows_; ++row) {
        std::vector<PixelRect> spans;
        for (int col = 0; col < cols_;) {
            if (!dirty_[size_t(row) * size_t(cols_) + size_t(col)]) {
                ++col;
                continue;
            }
            const int first = col;
            while (col < cols_ && dirty_[size_t(row) * size_t(cols_) + size_t(col)]) ++col;
            // The last tile may be cut by the window edge, so the width comes from its right side
            // rather than from a tile count.
            const PixelRect a = tileRect(first, row), b = tileRect(col - 1, row);
            spans.push_back({a.x, a.y, b.x + b.w - a.x, a.h});
        }
        std::vector<PixelRect> next;
        // Dirty columns 1 to 2 in rows 0 and 1, then 1 to 3 in row 2, give two rects: one 2 by 2
        // tiles, one 3 by 1.
        for (const PixelRect& s : spans) {
            auto it = std::find_if(open.begin(), open.end(), [&](const PixelRect& o) {
                return o.x == s.x && o.w == s.w && o.y + o.h == s.y;
            });
            if (it != open.end()) {
                it->h += s.h;
                next.push_back(*it);
                open.erase(it);
            } else {
                next.push_back(s);
            }
        }
        // Matched spans were moved out of open, so what remains did not continue into this row and
        // is finished.
        out.insert(out.end(), open.begin(), open.end());
        open = std::move(next);
    }
    // Spans that reach the bottom row have no later row to close them.
    out.insert(out.end(), open.begin(), open.end());
    return out;
}

// Puts each tile into exactly one run, without joining rows. Ink follows the commands' bounding
// rects, so an inked tile may still have nothing drawn in it, while a bare one is touched by no
// command's rect.
void UiTiles::runs(std::vector<PixelRect>& inked, std::vector<PixelRect>& bare) const {
    inked.clear();
    bare.clear();
    for (int row = 0; row < rows_; ++row)
        for (int col = 0; col < cols_;) {
            const uint8_t ink = ink_[size_t(row) * size_t(cols_) + size_t(col)];
            const int first = col;
            while (col < cols_ && ink_[size_t(row) * size_t(cols_) + size_t(col)] == ink) ++col;
            const PixelRect a = tileRect(first, row), b = tileRect(col - 1, row);
            (ink ? inked : bare).push_back({a.x, a.y, b.x + b.w - a.x, a.h});
        }
}

}  // namespace engine
