#pragma once
// The pass that stretches a 3D scene drawn smaller to the output's size, with bilinear
// filtering, and lays the HUD image (colour already multiplied by alpha) over it, done on the
// processor. A software rasteriser shades that full-window pass several times slower than this
// does it, so the GL renderer hands it here when it runs on one.
//
// All images are RGBA8, tightly packed, rows in the same order (GL's, bottom first, as read
// back). Sampling is GL's: texel centres at half pixels, edges clamped.

#include <cstdint>
#include <vector>

namespace engine {

/// How a StretchCompose output is laid out: by default as its inputs are.
struct StretchLayout {
    bool reversedRows = false;  ///< its rows in the inputs' opposite order
    bool bgra = false;          ///< blue, green, red, alpha
};

class StretchCompose {
public:
    /// Sets the sizes; the sampling tables are built again only when they change.
    void prepare(int srcW, int srcH, int outW, int outH);
    /// Output rows [y0, y1): `src` stretched to the output's size, then `hud` (the output's
    /// size, or null for none) laid over it.
    void rows(const uint8_t* src, const uint8_t* hud, uint8_t* out, int y0, int y1,
              StretchLayout layout = {}) const;
    /// The whole output, its rows cut into `threads` bands shared by this thread and the job
    /// queue's idle workers.
    void run(const uint8_t* src, const uint8_t* hud, uint8_t* out, int threads,
             StretchLayout layout = {}) const;

    int outWidth() const { return ow_; }
    int outHeight() const { return oh_; }

private:
    /// One output column or row: the two source texels it blends, and the second one's
    /// weight in 256ths.
    struct Tap {
        int i0 = 0, i1 = 0;
        uint32_t w = 0;
    };
    static void taps(std::vector<Tap>& out, int src, int dst);

    int sw_ = 0, sh_ = 0, ow_ = 0, oh_ = 0;
    std::vector<Tap> xs_, ys_;
    /// Each output column's second weight in all four of its channels, for the filter across.
    std::vector<uint16_t> columnWeights_;
};

}  // namespace engine
