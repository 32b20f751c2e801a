/*
 * Chooses a shader variant for each draw and sends it only the uniforms that changed. beginCamera
 * gathers the sun, lamps, fog, shadow and projector into cu_; everything else reads them from
 * there, so it must run before keys or lamp masks are asked for. Drawing goes through use, which
 * selects the program and brings its camera and lamp values up to date, then uploadMaterial when
 * the material differs. The trackers current_, boundMaterial_ and each variant's pass and lamps
 * must agree with GL's real state, or a needed upload is skipped.
 */
#include "engine/platform/gl_lit_pass.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/platform/gl_batches.h"
#include "engine/platform/gl_resources.h"
#include "engine/platform/gl_shaders.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/projector.h"
#include "engine/render/render_world.h"

namespace engine {

// The result has to stay within 0 to 3, as key keeps it in its two lowest bits.
int GlLitPass::modeOf(const Material& m) {
    if (m.shading == Material::Shading::Unlit || m.shading == Material::Shading::Particle) return 1;
    if (m.shading == Material::Shading::Terrain) return 2;
    return 0;
}

// One bit per feature above the mode: terrain with fog and lamps, drawn instanced, is 2 + 16 + 32
// + 64 = 114, and 242 when lamps are not done per pixel. That last bit is set only with lamps, so
// variants without them are not compiled twice.
int GlLitPass::key(int mode, bool lamps, bool instanced) const {
    return mode | (cu_.projector ? 4 : 0) | (cu_.shadow ? 8 : 0) | (cu_.fog ? 16 : 0) |
           (lamps ? 32 : 0) | (instanced ? 64 : 0) | (lamps && !pixelLamps_ ? 128 : 0);
}

// The variant is stored before it is built, so a failed one is returned as it is and not compiled
// again. The bits read here must match those key writes.
GlProgram& GlLitPass::program(int key) {
    Variant& v = variants_[key];
    if (v.program) return *v.program;
    v.program = std::make_unique<GlProgram>();
    // LAMPS is 0 without bit 32, 1 with it, and 2 when bit 128 is set as well.
    const std::string head =
        "#version 330 core\n#define MODE " + std::to_string(key & 3) + "\n#define PROJECTOR " +
        std::to_string((key >> 2) & 1) + "\n#define SHADOW " + std::to_string((key >> 3) & 1) +
        "\n#define FOG " + std::to_string((key >> 4) & 1) + "\n#define LAMPS " +
        std::to_string((key >> 5) & 1 ? ((key >> 7) & 1 ? 2 : 1) : 0) + "\n#define INSTANCED " +
        std::to_string((key >> 6) & 1) + "\n";
    const std::string vs = head + gl_shaders::kLampLight + gl_shaders::kLitVertex,
                      fs = head + gl_shaders::kLampLight + gl_shaders::kLitFragment;
    GlProgram& p = *v.program;
    if (!p.build("lit", vs.c_str(), fs.c_str())) return p;
    p.use();
    // Units 0 to 2 are bound by uploadMaterial, 3 and 5 by beginCamera; the numbers must agree.
    glUniform1i(p.loc("uTex0"), 0);
    glUniform1i(p.loc("uTex1"), 1);
    glUniform1i(p.loc("uTex2"), 2);
    glUniform1i(p.loc("uShadowMap"), 3);
    glUniform1i(p.loc("uProjectorTex"), 5);
    // A build can fall between two draws, and use skips the switch when current_ already matches,
    // so GL has to be put back to it.
    if (current_) current_->use();
    return p;
}

// Without `once` a key may be queued twice; the second time, program just finds it built.
void GlLitPass::buildLater(int key, bool once) {
    if (once && std::find(later_.begin(), later_.end(), key) != later_.end()) return;
    later_.push_back(key);
}

// One program per call spreads the compiling over several calls, newest request first.
void GlLitPass::buildOneLater() {
    if (later_.empty()) return;
    program(later_.back());
    later_.pop_back();
}

void GlLitPass::beginCamera(RenderWorld& world, const Mat4& viewProj, const Vec3& cameraPos,
                            GLuint shadowMap, const Mat4& shadowVP, GlResources& resources) {
    const RenderSettings& rs = world.settings;
    Light* sun = world.sun();
    // Starts from defaults so that a projector of the previous camera does not carry over.
    cu_ = CameraUniforms{};
    cu_.viewProj = viewProj;
    cu_.cameraPos = cameraPos;
    cu_.ambient = Vec3(rs.ambientLight) * rs.ambientIntensity;
    // Points towards the sun: light travelling along (0, -1, 0) gives (0, 1, 0). Without a sun the
    // direction is still valid and the colour is black.
    cu_.sunDir = sun ? -glm::normalize(sun->direction()) : Vec3(0, 1, 0);
    cu_.sunColor = sun ? Vec3(sun->color) * sun->intensity : Vec3(0);
    cu_.shadow = shadowMap != 0;
    cu_.shadowVP = shadowVP;
    cu_.fog = rs.fog;
    cu_.fogColor = Vec3(rs.fogColor);
    cu_.fogDensity = rs.fogDensity;
    // The lamps nearest the camera.
    std::vector<std::pair<float, Light*>> lamps;
    // Sorted by the distance to the edge of their reach: a lamp 30 away with range 25 counts as 5
    // and comes before one 12 away with range 4, which counts as 8.
    for (Light* l : world.lights())
        if (l->type != Light::Type::Directional && l->intensity > 0)
            lamps.push_back({glm::length(l->transform().position() - cameraPos) - l->range, l});
    std::sort(lamps.begin(), lamps.end(), [](auto& a, auto& b) { return a.first < b.first; });
    cu_.lampCount = std::min<int>(int(lamps.size()), gl_shaders::kMaxLamps);
    // A lamp's place in these arrays is its bit in the lamp masks, so the order must hold until
    // the camera is done.
    for (int i = 0; i < cu_.lampCount; ++i) {
        Light* l = lamps[size_t(i)].second;
        cu_.lampPos[i] = Vec4(l->transform().position(), std::max(0.01f, l->range));
        // The cosine of half the spot's angle, about 0.707 for 90 degrees; -2 lies below any
        // cosine and so marks a lamp without a cone.
        const float cone =
            l->type == Light::Type::Spot ? std::cos(glm::radians(l->spotAngleDeg * 0.5f)) : -2.0f;
        cu_.lampColor[i] = Vec4(Vec3(l->color) * l->intensity, cone);
        cu_.lampDir[i] = glm::normalize(l->direction());
    }
    // Only the first projector with a texture is used.
    for (Projector* p : world.projectors())
        if (p->material && p->material->mainTexture()) {
            cu_.projector = true;
            cu_.projectorVP = p->viewProjection();
            cu_.projectorColor = p->material->color();
            cu_.projectorTex = resources.textureFor(p->material->mainTexture());
            break;
        }
    // Makes the camera values of every variant stale at once; use sends them again when a variant
    // is next drawn with.
    ++pass_;
    current_ = nullptr;
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    if (cu_.projector) {
        glActiveTexture(GL_TEXTURE5);
        glBindTexture(GL_TEXTURE_2D, cu_.projectorTex);
    }
}

// Compares spheres: range 10 and radius 3 reach each other at distance 12. A spot's cone is
// ignored, so it may be listed for things outside its beam.
unsigned GlLitPass::lampsReaching(const Vec3& centre, float radius) const {
    unsigned bits = 0;
    for (int i = 0; i < cu_.lampCount; ++i) {
        const Vec4& l = cu_.lampPos[i];
        if (glm::length(Vec3(l) - centre) < l.w + radius) bits |= 1u << i;
    }
    return bits;
}

GlProgram& GlLitPass::use(int mode, bool instanced, unsigned lamps) {
    const int k = key(mode, lamps != 0, instanced);
    Variant& v = variants_[k];
    GlProgram& p = program(k);
    if (&p != current_) {
        p.use();
        current_ = &p;
        // Material uniforms belong to a program, so a switch means sending them again.
        boundMaterial_ = nullptr;
    }
    if (v.pass != pass_) {
        v.pass = pass_;
        // The same bits name other lamps for another camera, so the old mask must not count as a
        // match.
        v.lamps = ~0u;
        glUniformMatrix4fv(p.loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(cu_.viewProj));
        glUniform3fv(p.loc("uCameraPos"), 1, glm::value_ptr(cu_.cameraPos));
        glUniform3fv(p.loc("uAmbient"), 1, glm::value_ptr(cu_.ambient));
        glUniform3fv(p.loc("uSunDir"), 1, glm::value_ptr(cu_.sunDir));
        glUniform3fv(p.loc("uSunColor"), 1, glm::value_ptr(cu_.sunColor));
        glUniformMatrix4fv(p.loc("uShadowVP"), 1, GL_FALSE, glm::value_ptr(cu_.shadowVP));
        glUniform3fv(p.loc("uFogColor"), 1, glm::value_ptr(cu_.fogColor));
        glUniform1f(p.loc("uFogDensity"), cu_.fogDensity);
        if (cu_.projector) {
            glUniformMatrix4fv(p.loc("uProjectorVP"), 1, GL_FALSE, glm::value_ptr(cu_.projectorVP));
            glUniform4fv(p.loc("uProjectorColor"), 1, glm::value_ptr(cu_.projectorColor));
        }
    }
    if (lamps != v.lamps) {
        // Only the lamps that reach this draw: every fragment pays for each one in the list.
        v.lamps = lamps;
        // Packs the chosen lamps without gaps: mask 101 in binary puts lamps 0 and 2 into slots 0
        // and 1, with a count of 2.
        Vec4 pos[gl_shaders::kMaxLamps], color[gl_shaders::kMaxLamps];
        Vec3 dir[gl_shaders::kMaxLamps];
        int n = 0;
        for (int i = 0; i < cu_.lampCount; ++i)
            if (lamps & (1u << i)) {
                pos[n] = cu_.lampPos[i];
                color[n] = cu_.lampColor[i];
                dir[n] = cu_.lampDir[i];
                ++n;
            }
        glUniform1i(p.loc("uLampCount"), n);
        if (n > 0) {
            glUniform4fv(p.loc("uLampPos"), n, glm::value_ptr(pos[0]));
            glUniform4fv(p.loc("uLampColor"), n, glm::value_ptr(color[0]));
            glUniform3fv(p.loc("uLampDir"), n, glm::value_ptr(dir[0]));
        }
    }
    return p;
}

// p must be the program in use, since glUniform calls write to that one.
void GlLitPass::uploadMaterial(GlProgram& p, const Material& m, GlResources& resources) {
    glUniform4fv(p.loc("uColor"), 1, glm::value_ptr(m.color()));
    glUniform3fv(p.loc("uEmission"), 1, glm::value_ptr(m.emission));
    glUniform1f(p.loc("uSmoothness"), m.smoothness);
    const Vec4 uvt(m.mainTextureScale, m.mainTextureOffset);
    glUniform4fv(p.loc("uUvTransform"), 1, glm::value_ptr(uvt));
    const char* names[3] = {"_MainTex", "_Tex1", "_Tex2"};
    for (int i = 0; i < (m.shading == Material::Shading::Terrain ? 3 : 1); ++i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, resources.textureFor(m.getTexture(names[i])));
    }
}

void GlLitPass::drawOpaque(GlBatches& batches, GlResources& resources, GlFrameStats& stats) {
    current_ = nullptr;  // another program may have been used since
    for (const GlDraw& d : batches.draws) {
        // A single item goes through its visible ranges; grouped ones have no clusters and are
        // drawn whole.
        if (d.count == 1) {
            drawItem(batches.opaque[d.first], d.lamps, batches, resources, stats);
            continue;
        }
        const GlItem& head = batches.opaque[d.first];
        const Material* m = head.renderer->material.get();
        GlProgram& p = use(d.mode, true, d.lamps);
        if (m != boundMaterial_) {
            uploadMaterial(p, *m, resources);
            boundMaterial_ = m;
        }
        GlBatches::uploadInstances(resources, batches.opaque, d.first, d.count);
        GlMesh& g = const_cast<GlMesh&>(*head.mesh);
        glBindVertexArray(resources.instancedVaoFor(g));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, g.indexType, nullptr, GLsizei(d.count));
        stats.drawCalls++;
        // Widened before multiplying, so many copies of a large mesh do not overflow an int.
        stats.triangles += (g.indexCount / 3) * (long long)d.count;
    }
}

// Keeps the order of the items, which blending relies on. Lamp masks are worked out here because
// batchOpaque fills them only for opaque items.
void GlLitPass::drawItems(const std::vector<GlItem>& items, const GlBatches& batches,
                          GlResources& resources, GlFrameStats& stats) {
    current_ = nullptr;  // another program may have been used since
    for (const GlItem& it : items)
        drawItem(it, lampsReaching(it.centre, it.radius), batches, resources, stats);
}

void GlLitPass::drawItem(const GlItem& it, unsigned lamps, const GlBatches& batches,
                         GlResources& resources, GlFrameStats& stats) {
    const Material* m = it.renderer->material.get();
    GlProgram& p = use(modeOf(*m), false, lamps);
    if (m != boundMaterial_) {
        uploadMaterial(p, *m, resources);
        boundMaterial_ = m;
    }
    // The inverse transpose keeps normals perpendicular under uneven scale: scales of 2, 1, 1
    // become 0.5, 1, 1.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
    glUniformMatrix4fv(p.loc("uModel"), 1, GL_FALSE, glm::value_ptr(it.model));
    glUniformMatrix3fv(p.loc("uNormalMat"), 1, GL_FALSE, glm::value_ptr(nm));
    glBindVertexArray(it.mesh->vao);
    for (size_t i = it.firstRange; i < it.firstRange + it.rangeCount; ++i) {
        const GlRange& r = batches.ranges[i];
        // GL wants the offset in bytes: index 300 with two-byte indices starts at 600.
        glDrawElements(GL_TRIANGLES, r.count, it.mesh->indexType,
                       reinterpret_cast<void*>(size_t(r.first) * it.mesh->indexBytes));
        stats.drawCalls++;
        stats.triangles += r.count / 3;
    }
}

}  // namespace engine
