/*
 * Runs a camera's material over its finished image as a full-screen triangle limited to the
 * camera's viewport. The image goes into a second target first, since a shader may not reliably
 * read a texture that is being drawn to. After that the scene target is bound again, the uniforms
 * and three textures are set, and the triangle is drawn with depth testing off.
 */
#include "engine/platform/gl_post_pass.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/engine.h"
#include "engine/platform/gl_resources.h"
#include "engine/platform/gl_shaders.h"
#include "engine/platform/gl_target.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"

namespace engine {

GlPostPass::GlPostPass()
    : program_("post", gl_shaders::kFullscreenVertex, gl_shaders::kPostFragment,
               {"uSource", "uDepth", "uOverlay"}) {}

void GlPostPass::apply(const Camera& cam, const Material& m, int vx, int vy, int vw, int vh,
                       const GlTarget& scene, GlTarget& copy, GlResources& resources,
                       GlFrameStats& stats) {
    GlProgram* program = program_.get();
    if (!program) return;
    GlProgram& pp = *program;
    // Copy the image (and depth) aside, then draw the pass back over the camera's rectangle.
    if (!copy.fbo || copy.w != scene.w || copy.h != scene.h) copy.make(scene.w, scene.h, 0, true);
    // The scissor rectangle clips blits too, so leaving it on could keep old pixels in the copy.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy.fbo);
    // Depth can only be blitted with GL_NEAREST, and the equal sizes make this a texel-for-texel
    // copy.
    glBlitFramebuffer(0, 0, scene.w, scene.h, 0, 0, scene.w, scene.h,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
    glViewport(vx, vy, vw, vh);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    pp.use();
    // The rectangle as fractions of the scene: the right half of a 1280 by 720 target, x 640 and
    // width 640, gives (0.5, 0, 0.5, 1).
    const Vec4 rect(float(vx) / float(scene.w), float(vy) / float(scene.h),
                    float(vw) / float(scene.w), float(vh) / float(scene.h));
    glUniform4fv(pp.loc("uSourceRect"), 1, glm::value_ptr(rect));
    glUniform4fv(pp.loc("uColor"), 1, glm::value_ptr(m.color()));
    const float t = float(cam.engine().time().time);
    // Scrolls the overlay vertically with engine time: _Speed 50 at time 10 adds 0.5.
    const Vec2 off = m.mainTextureOffset + Vec2(0, t * m.getFloat("_Speed", 0) / 1000.0f);
    glUniform2fv(pp.loc("uOverlayOffset"), 1, glm::value_ptr(off));
    const auto overlay = m.mainTexture();
    glUniform1f(pp.loc("uBlend"), overlay ? m.getFloat("_Blend", 1.0f) : 0.0f);
    glUniform1f(pp.loc("uDepthFog"), m.getFloat("_DepthFog", 0.0f));
    glUniform1i(pp.loc("uHasDepth"), cam.depthTexture ? 1 : 0);
    glUniform2f(pp.loc("uClip"), cam.nearClip, cam.farClip);
    glUniform1i(pp.loc("uOrtho"), cam.projection == Camera::Projection::Orthographic ? 1 : 0);
    // Units 0, 1 and 2 follow the order of the sampler names given in the constructor.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, copy.color);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, copy.depth);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, resources.textureFor(overlay));
    // A core profile draws nothing without a vertex array bound, even when no attributes are read.
    glBindVertexArray(resources.emptyVao());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.drawCalls++;
    // Depth writes and testing are switched on whatever they were before the call.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
