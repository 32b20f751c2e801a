/*
 * Fills a camera's background with a procedural sky in a single draw. The caller asks programFor()
 * for the program and passes a non-null result to draw(), which leaves its depth and culling state
 * set for the caller to change back.
 */
#include "engine/platform/gl_sky_pass.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/gl_resources.h"
#include "engine/platform/gl_shaders.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_world.h"

namespace engine {

GlSkyPass::GlSkyPass() : program_("sky", gl_shaders::kFullscreenVertex, gl_shaders::kSkyFragment) {}

void GlSkyPass::prepare(const RenderSettings& settings) {
    if (settings.skybox && settings.skybox->shading == Material::Shading::Sky) program_.get();
}

GlProgram* GlSkyPass::programFor(const Camera& cam, const RenderSettings& settings) {
    return cam.clearFlags == Camera::Clear::Skybox && settings.skybox &&
                   settings.skybox->shading == Material::Shading::Sky
               ? program_.get()
               : nullptr;
}

void GlSkyPass::draw(GlProgram& sp, const Mat4& viewProj, const Material& skybox, const Vec3& toSun,
                     const GlResources& resources, GlFrameStats& stats) {
    // The sky lies exactly at the far plane, so a strict less-than test would reject it against a
    // cleared depth buffer.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sp.use();
    // Lets the shader turn a screen position back into a world direction.
    const Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(sp.loc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform1i(sp.loc("uSky"), int(skybox.sky));
    glUniform3fv(sp.loc("uSunDir"), 1, glm::value_ptr(toSun));
    glUniform4fv(sp.loc("uTint"), 1, glm::value_ptr(skybox.color()));
    // A core profile needs a vertex array bound even when no attributes are read.
    glBindVertexArray(resources.emptyVao());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.drawCalls++;
}

}  // namespace engine
