#pragma once
// A 3D scene drawn smaller than the output stretched to it: by a textured quad (a software
// rasteriser filters it for less than its scaling blit does, at the same sampling points),
// with the HUD image laid over it in the same pass where the HUD shows something; or by the
// processor, which on a software rasteriser with few cores composes it faster than that pass.

#include <cstdint>
#include <vector>

#include "engine/platform/gl_lazy_program.h"
#include "engine/platform/gl_target.h"
#include "engine/render/stretch_compose.h"
#include "engine/ui/ui_tiles.h"

namespace engine {

class GlHud;

class GlStretch {
public:
    GlStretch();
    ~GlStretch();
    GlStretch(const GlStretch&) = delete;
    GlStretch& operator=(const GlStretch&) = delete;

    /// Builds the programs before a scene's first frame: the render scale may shrink the image
    /// at any time.
    void prepare();
    /// The plain stretch's program: one texture drawn at the output's uv.
    GlProgram* plain() { return plain_.get(); }

    /// The scene texture stretched over the output framebuffer `out` of outW x outH pixels,
    /// with `underHud` the HUD image over it where it shows something. False when a program is
    /// missing.
    bool onGl(GLuint sceneTexture, bool underHud, GlHud& hud, GLuint out, int outW, int outH);
    /// The scene (read from the framebuffer `from` of scene's size) stretched by the processor
    /// on `threads` threads, the HUD image over it when `underHud`: into `output`'s texture
    /// off-screen, else onto the window's framebuffer.
    bool onCpu(GLuint from, const GlTarget& scene, bool underHud, GlHud& hud, bool window,
               GlTarget& output, int outW, int outH, int threads);

private:
    GlLazyProgram plain_, underHud_;
    std::vector<PixelRect> inkedRuns_, bareRuns_;
    StretchCompose compose_;
    std::vector<uint8_t> sceneBytes_, composedBytes_;
    /// A window's picture on its way to the window, top row first in blue-green-red order.
    GlTarget composed_;
};

}  // namespace engine
