#pragma once
// Which parts of the UI picture changed since the last frame. The window is cut into square
// tiles; each tile is known by a hash of the draw commands that touch it, in drawing order:
// their texture pictures, clips and every vertex they draw. A tile whose hash is the last
// frame's shows the same pixels, so a renderer that keeps the UI in an image of its own need
// only draw again the tiles that changed.

#include <cstdint>
#include <vector>

#include "engine/core/ui_draw_list.h"

namespace engine {

/// Pixels of the window, origin top left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    PixelRect intersect(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

/// The pixels command `c` may touch in a `width` x `height` window: its triangles' bounds
/// within its clip; empty when it draws nothing (no indices, an index out of range, nothing on
/// screen).
PixelRect commandPixels(const UiDrawList& list, const UiDrawCommand& c, int width, int height);

/// The scissor rect a command is drawn with: its clip within the window.
PixelRect commandClip(const UiDrawCommand& c, int width, int height);

class UiTiles {
public:
    static constexpr int kTile = 32;  ///< pixels a side

    /// Describes this frame's list; `textureKeys[i]` names the picture command i draws with (the
    /// same key for the same pixels). Tiles are compared with the last update's.
    void update(const UiDrawList& list, int width, int height,
                const std::vector<uint64_t>& textureKeys);
    /// Forgets the last frame: every tile counts as changed in the next update.
    void reset() { last_.clear(); }

    /// Per command: the pixels it may touch, as commandPixels.
    const std::vector<PixelRect>& commandRects() const { return rects_; }
    /// Tiles that show something this frame.
    int inkedTiles() const { return inked_; }
    /// Tiles whose picture differs from the last update's (all, after a size change or reset).
    int changedTiles() const { return changed_; }
    /// Rectangles covering the changed tiles, neighbours merged: rows of tiles first, then rows
    /// of the same span one above the other.
    std::vector<PixelRect> changedRects() const;
    /// Runs of tiles along each row: those that show something in `inked`, the rest in `bare`;
    /// together they cover the window once.
    void runs(std::vector<PixelRect>& inked, std::vector<PixelRect>& bare) const;

private:
    PixelRect tileRect(int col, int row) const;

    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    std::vector<uint64_t> now_, last_;
    std::vector<uint8_t> ink_, dirty_;
    std::vector<PixelRect> rects_;
    int inked_ = 0, changed_ = 0;
};

}  // namespace engine
