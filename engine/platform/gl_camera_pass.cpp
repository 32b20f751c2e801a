/*
 * Draws one camera from clear to post-process, setting the GL state that each stage relies on. The
 * visible items are gathered, the lit pass takes the camera's values, and only then are opaque
 * items batched, since batching asks the lit pass for lamps and program keys. Opaque meshes fill
 * the depth buffer before the sky, transparent items and particles are drawn against it.
 */
#include "engine/platform/gl_camera_pass.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/platform/gl_batches.h"
#include "engine/platform/gl_lit_pass.h"
#include "engine/platform/gl_particles.h"
#include "engine/platform/gl_post_pass.h"
#include "engine/platform/gl_resources.h"
#include "engine/platform/gl_shadow_pass.h"
#include "engine/platform/gl_sky_pass.h"
#include "engine/platform/gl_target.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_world.h"

namespace engine {

// Only references are kept, so the passes must outlive this object.
GlCameraPass::GlCameraPass(GlResources& resources, GlBatches& batches, GlLitPass& lit,
                           const GlShadowPass& shadow, GlSkyPass& sky, GlParticles& particles,
                           GlPostPass& post)
    : resources_(resources),
      batches_(batches),
      lit_(lit),
      shadow_(shadow),
      sky_(sky),
      particles_(particles),
      post_(post) {}

void GlCameraPass::draw(RenderWorld& world, Camera& cam, const GlTarget& scene, GlTarget& resolve,
                        GlFrameStats& stats) {
    const RenderSettings& rs = world.settings;
    // The rectangle is in fractions of the scene image, counted from GL's bottom left: x 0.5 and
    // width 0.5 of 1920 pixels give 960 and 960.
    const int vx = int(cam.rect.x * float(scene.w)), vy = int(cam.rect.y * float(scene.h));
    // At least one pixel, so the aspect below never divides by zero.
    const int vw = std::max(1, int(cam.rect.z * float(scene.w))),
              vh = std::max(1, int(cam.rect.w * float(scene.h)));
    glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    // glClear ignores the viewport; without the scissor it would wipe the other cameras'
    // rectangles too.
    glEnable(GL_SCISSOR_TEST);
    // A depth clear does nothing while depth writes are off.
    glDepthMask(GL_TRUE);

    const float aspect = float(vw) / float(vh);
    const Mat4 view = cam.viewMatrix();
    const Mat4 proj = cam.projectionMatrix(aspect);
    const Mat4 viewProj = proj * view;
    const Vec3 cameraPos = cam.transform().position();

    GlProgram* skyProgram = sky_.programFor(cam, rs);
    const bool sky = skyProgram != nullptr;
    // A skybox camera whose sky has no program falls back to its background colour.
    if (cam.clearFlags == Camera::Clear::SolidColor ||
        (cam.clearFlags == Camera::Clear::Skybox && !sky)) {
        glClearColor(cam.backgroundColor.x, cam.backgroundColor.y, cam.backgroundColor.z,
                     cam.backgroundColor.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clearFlags != Camera::Clear::Nothing) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    batches_.gatherVisible(world, cam, viewProj, cameraPos, resources_);
    // Texture 0 tells the lit pass that there is no shadow.
    lit_.beginCamera(world, viewProj, cameraPos, shadow_.on() ? shadow_.texture() : 0,
                     shadow_.viewProj(), resources_);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The Z flip of the view mirrors the engine's outward-facing triangles to clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    batches_.batchOpaque(lit_);
    lit_.drawOpaque(batches_, resources_, stats);
    if (sky)
        sky_.draw(*skyProgram, viewProj, *rs.skybox, lit_.uniforms().sunDir, resources_, stats);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by opaque ones, but leave no depth that would hide
    // what is blended after them.
    glDepthMask(GL_FALSE);
    lit_.drawItems(batches_.transparent, batches_, resources_, stats);
    particles_.draw(world, cam, viewProj, lit_.uniforms().ambient, lit_.uniforms().sunColor,
                    resources_, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);

    if (cam.postProcess)
        post_.apply(cam, *cam.postProcess, vx, vy, vw, vh, scene, resolve, resources_, stats);
}

}  // namespace engine
