/*
 * Draws the depth map that sun shadows are looked up in. render() fits an orthographic box ahead
 * of the camera, gathers the casters inside it into the lists held by GlBatches, sorts them by
 * mesh and draws them, instanced where there are enough copies. resize() has to give a positive
 * size first, or render() returns early. on_ tells whether vp_ and the texture come from the
 * latest render() call.
 */
#include "engine/platform/gl_shadow_pass.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/platform/gl_batches.h"
#include "engine/platform/gl_shaders.h"
#include "engine/platform/gl_target.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"

namespace engine {

GlShadowPass::GlShadowPass()
    : program_("shadow", gl_shaders::kShadowVertex, gl_shaders::kShadowFragment),
      instanced_("shadow instanced", gl_shaders::kShadowInstancedVertex,
                 gl_shaders::kShadowFragment) {}

GlShadowPass::~GlShadowPass() {
    if (tex_) glDeleteTextures(1, &tex_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

void GlShadowPass::resize(int size) {
    if (size == size_) return;
    // The id is zeroed along with the delete, so a return at size 0 leaves nothing for the
    // destructor to delete again.
    if (tex_) glDeleteTextures(1, &tex_), tex_ = 0;
    if (fbo_) glDeleteFramebuffers(1, &fbo_), fbo_ = 0;
    size_ = size;
    if (size <= 0) return;
    tex_ = glDepthTexture(size, size, true);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex_, 0);
    const GLenum none = GL_NONE;
    // With no colour attachment, the draw and read buffers are set to none so the framebuffer does
    // not refer to a missing image.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

void GlShadowPass::prepare(bool instanced) {
    program_.get();
    if (instanced) instanced_.get();
}

void GlShadowPass::render(RenderWorld& world, const Camera* ref, float shadowDistance,
                          GlBatches& batches, GlResources& resources, GlFrameStats& stats) {
    // Cleared first, so each early return below reports the map as off.
    on_ = false;
    Light* sun = world.sun();
    if (!ref || !sun || !sun->shadows || size_ <= 0 || shadowDistance <= 0) return;
    // Half the box's side. The centre lies this far ahead, so the box reaches from the camera to
    // shadowDistance: at 80 metres r is 40.
    const float r = shadowDistance * 0.5f;
    const Vec3 dir = glm::normalize(sun->direction());
    Vec3 centre = ref->transform().position() + ref->transform().forward() * r;
    // Snap the centre to whole shadow texels so the shadow edges do not crawl as we drive.
    const Quat rot = lookRotation(dir, std::fabs(dir.y) > 0.99f ? kForward : kUp);
    // World size of one map texel: a side of 80 metres over 2048 texels gives about 0.039.
    // Rounding is done in the light's own axes, where texels line up with x and y, then rotated
    // back; the centre moves by less than a texel per axis.
    const float texel = 2 * r / float(size_);
    Vec3 ls = glm::inverse(rot) * centre;
    ls = glm::floor(ls / texel) * texel;
    centre = rot * ls;
    const Mat4 rigid = glm::translate(Mat4(1.0f), centre - dir * (r * 3)) * glm::mat4_cast(rot);
    // The Z flip matches the cameras' views.
    const Mat4 view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(rigid);
    // The eye stands 3r behind the centre and the far plane is at 6r, so casters up to about 3r
    // towards the sun, outside the camera's own view, still reach the map.
    vp_ = glm::ortho(-r, r, -r, r, 0.1f, r * 6) * view;

    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Both faces are drawn, so open or single-sided meshes cast whichever way they face the sun.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the sun, more on steep slopes, to keep lit surfaces
    // from shadowing themselves.
    glPolygonOffset(1.5f, 2.0f);
    GlProgram* shadowProgram = program_.get();
    if (!shadowProgram) return;
    shadowProgram->use();
    const GLint mvp = shadowProgram->loc("uMVP");
    const Frustum fr(vp_);
    std::vector<GlItem>& casters = batches.casters;
    const std::vector<GlRange>& ranges = batches.ranges;
    casters.clear();
    batches.ranges.clear();
    for (MeshRenderer* mr : world.renderers()) {
        if (!mr->castShadows || !mr->material || mr->material->transparent) continue;
        if (mr->material->shading == Material::Shading::Unlit ||
            mr->material->shading == Material::Shading::Sky)
            continue;
        GlMesh* g = resources.meshFor(mr->meshOfLevel(mr->lodLevel));
        if (!g) continue;
        const Mat4& model = mr->transform().localToWorldMatrix();
        if (!fr.sees(Vec3(model * Vec4(g->center, 1)), g->radius * maxScale(model))) continue;
        // ranges.size() is read before visibleRanges() runs, marking where this item's ranges
        // begin in the shared list.
        GlItem item{mr, g, model, 0, ranges.size(), 0};
        item.rangeCount = batches.visibleRanges(*g, model, fr, Vec3(0), 0);
        if (item.rangeCount > 0) casters.push_back(item);
    }
    // Copies of one whole mesh go in one instanced call; the rest one by one.
    std::sort(casters.begin(), casters.end(),
              [](const GlItem& a, const GlItem& b) { return a.mesh < b.mesh; });
    for (size_t i = 0; i < casters.size();) {
        size_t n = 1;
        // Only meshes without clusters are grouped, since a clustered mesh may have different
        // visible ranges in each copy. Five equal meshes from i = 2 give n = 5, and the next group
        // starts at 7.
        if (casters[i].mesh->clusters.empty())
            while (i + n < casters.size() && casters[i + n].mesh == casters[i].mesh) ++n;
        GlMesh& g = const_cast<GlMesh&>(*casters[i].mesh);
        // Null when there are too few copies or the program is unavailable; the group is then
        // drawn one by one below.
        GlProgram* instanced = n >= kMinInstancedCopies ? instanced_.get() : nullptr;
        if (instanced) {
            instanced->use();
            glUniformMatrix4fv(instanced->loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp_));
            GlBatches::uploadInstances(resources, casters, i, n);
            glBindVertexArray(resources.instancedVaoFor(g));
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, g.indexType, nullptr, GLsizei(n));
            stats.drawCalls++;
            i += n;
            continue;
        }
        // Bound again because an earlier group may have left the instanced program in use.
        shadowProgram->use();
        for (size_t k = i; k < i + n; ++k) {
            const GlItem& it = casters[k];
            const Mat4 m = vp_ * it.model;
            glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(m));
            glBindVertexArray(it.mesh->vao);
            for (size_t r = it.firstRange; r < it.firstRange + it.rangeCount; ++r) {
                // The last argument is a byte offset into the index buffer: first index 300 with
                // 2-byte indices starts at byte 600.
                glDrawElements(
                    GL_TRIANGLES, ranges[r].count, it.mesh->indexType,
                    reinterpret_cast<void*>(size_t(ranges[r].first) * it.mesh->indexBytes));
                stats.drawCalls++;
            }
        }
        i += n;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    on_ = true;
}

}  // namespace engine
