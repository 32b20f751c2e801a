#pragma once
// The UI font: the regular and bold faces baked once per process into one texture at a few
// pixel sizes; texts pick the size nearest above what they need on screen and scale it.
// Baked on first use. A missing font file is logged once and texts then draw nothing.

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/texture.h"

namespace engine {

enum class FontStyle { Regular = 0, Bold = 1 };

class FontAtlas final : public EngineService {
public:
    /// Pixel heights baked for each face.
    static constexpr std::array<float, 3> kBakeSizes{20.0f, 40.0f, 80.0f};

    struct Glyph {
        Vec2 offset0{0, 0};  ///< top-left of the quad from the pen, baked pixels, y down
        Vec2 offset1{0, 0};  ///< bottom-right
        Vec2 uv0{0, 0}, uv1{0, 0};
        float advance = 0;  ///< baked pixels
    };
    struct Metrics {
        float size = 0;     ///< baked pixel height
        float ascent = 0;   ///< baked pixels above the baseline
        float descent = 0;  ///< baked pixels below the baseline (positive)
        float lineGap = 0;
        float lineHeight() const { return ascent + descent + lineGap; }
    };

    explicit FontAtlas(Engine&);
    ~FontAtlas() override;

    /// Font files; set before the first text draws. Defaults are the system's DejaVu faces.
    std::string regularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    /// Starts baking on another thread, so a rendered run's first frame finds the atlas made
    /// (or nearly); the paths must be set by then and not changed after.
    void bakeAhead();
    /// Bakes if needed (or waits for bakeAhead's baking); false when no face could be loaded.
    bool ready();
    const std::shared_ptr<Texture>& texture() {
        ready();
        return texture_;
    }
    /// Index into kBakeSizes for text drawn `pixelHeight` pixels tall.
    static int pickSize(float pixelHeight);
    const Metrics& metrics(FontStyle style, int sizeIndex) const;
    /// Null when the code point was not baked.
    const Glyph* glyph(FontStyle style, int sizeIndex, uint32_t codepoint) const;
    /// Kerning between two baked code points in baked pixels of that size; 0 for other pairs.
    float kerning(FontStyle style, int sizeIndex, uint32_t a, uint32_t b) const;

private:
    struct Face;
    bool bake();
    std::future<bool> baking_;
    bool tried_ = false;
    bool ok_ = false;
    std::shared_ptr<Texture> texture_;
    std::vector<std::unique_ptr<Face>> faces_;  ///< regular, bold
};

}  // namespace engine
