#include "engine/platform/gl_stretch.h"

#include "engine/platform/gl_hud.h"
#include "engine/platform/gl_shaders.h"

namespace engine {

GlStretch::GlStretch()
    : plain_("upscale", gl_shaders::kTilesVertex, gl_shaders::kUpscaleFragment, {"uSource"}),
      underHud_("hud over scene", gl_shaders::kTilesVertex, gl_shaders::kHudOverSceneFragment,
                {"uSource", "uHud"}) {}

GlStretch::~GlStretch() {
    composed_.free();
}

void GlStretch::prepare() {
    plain_.get();
    underHud_.get();
}

bool GlStretch::onGl(GLuint sceneTexture, bool underHud, GlHud& hud, GLuint out, int outW,
                     int outH) {
    GlProgram* bare = plain_.get();
    GlProgram* under = underHud ? underHud_.get() : nullptr;
    if (!bare || (underHud && !under)) return false;
    if (underHud) {
        hud.runs(inkedRuns_, bareRuns_);
    } else {
        inkedRuns_.clear();
        bareRuns_.assign(1, PixelRect{0, 0, outW, outH});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, out);
    glViewport(0, 0, outW, outH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, hud.imageTexture());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    hud.drawRects(*bare, bareRuns_);  // like the blit, not one of the scene's draws
    if (under) hud.drawRects(*under, inkedRuns_);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    return true;
}

bool GlStretch::onCpu(GLuint from, const GlTarget& scene, bool underHud, GlHud& hud, bool window,
                      GlTarget& output, int outW, int outH, int threads) {
    if (scene.w <= 0 || scene.h <= 0) return false;
    compose_.prepare(scene.w, scene.h, outW, outH);
    sceneBytes_.resize(size_t(scene.w) * size_t(scene.h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, scene.w, scene.h, GL_RGBA, GL_UNSIGNED_BYTE, sceneBytes_.data());
    const uint8_t* hudBytes = underHud ? hud.readImage().data() : nullptr;
    composedBytes_.resize(size_t(outW) * size_t(outH) * 4);
    // Off-screen, the picture goes into the output's texture as it is. A window's goes through
    // a texture of its own, kept top row first in blue-green-red order: a window's picture is
    // stored so, and a software rasteriser then copies it across instead of drawing it again.
    StretchLayout layout;
    layout.reversedRows = layout.bgra = window;
    compose_.run(sceneBytes_.data(), hudBytes, composedBytes_.data(), threads, layout);
    GlTarget& into = window ? composed_ : output;
    glActiveTexture(GL_TEXTURE0);
    if (!into.textures || into.w != outW || into.h != outH) {
        into.make(outW, outH, 0, true, false);
        if (window) {
            // An unsized format, so the texture is stored in the order it is given.
            glBindTexture(GL_TEXTURE_2D, into.color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, outW, outH, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         nullptr);
        }
    }
    glBindTexture(GL_TEXTURE_2D, into.color);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, outW, outH, window ? GL_BGRA : GL_RGBA,
                    GL_UNSIGNED_BYTE, composedBytes_.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    if (window) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, composed_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Its rows upside down again on the way.
        glBlitFramebuffer(0, outH, outW, 0, 0, 0, outW, outH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    return true;
}

}  // namespace engine
