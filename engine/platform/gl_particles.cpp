/*
 * Packs the live particles of each system into instance records and draws them with one instanced
 * call per system. The constructor fixes the record layout in a vertex array, and draw must fill
 * the buffer in that same layout. The matrix, camera axes and light are set once before the loop,
 * because all systems share them. The CPU-side staging array is borrowed from GlResources, so its
 * contents last only until the next system overwrites them.
 */
#include "engine/platform/gl_particles.h"

#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/platform/gl_resources.h"
#include "engine/platform/gl_shaders.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"

namespace engine {

namespace {
// Must stay a match for the three four-float attributes set up in the constructor and for the
// order of the array filled in draw.
constexpr int kFloatsPerParticle = 12;  // position 3, size 1, colour 4, velocity 3, stretch 1
}

GlParticles::GlParticles()
    : program_("particle", gl_shaders::kParticleVertex, gl_shaders::kParticleFragment, {"uTex"}) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        // The vertex array records whichever buffer is bound at this call, so vbo_ has to be bound
        // first. With 4-byte floats the stride is 48 bytes and the attributes start at bytes 0, 16
        // and 32.
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kFloatsPerParticle * sizeof(float),
                              reinterpret_cast<void*>(size_t(a) * 4 * sizeof(float)));
        // Advances once per instance, so the four corners of a quad read the same record.
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

GlParticles::~GlParticles() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
}

void GlParticles::draw(RenderWorld& world, const Camera& cam, const Mat4& viewProj,
                       const Vec3& ambient, const Vec3& sunColor, GlResources& resources,
                       GlFrameStats& stats) {
    if (world.particleSystems().empty()) return;
    GlProgram* program = program_.get();
    if (!program) return;
    GlProgram& pp = *program;
    pp.use();
    glUniformMatrix4fv(pp.loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    const Vec3 right = cam.transform().right(), up = cam.transform().up();
    glUniform3fv(pp.loc("uRight"), 1, glm::value_ptr(right));
    glUniform3fv(pp.loc("uUp"), 1, glm::value_ptr(up));
    // Capped at 1 per channel: ambient 0.2 with sun 1.0 gives 0.2 + 0.6 + 0.05 = 0.85, while
    // ambient 0.5 would give 1.15 and becomes 1.
    const Vec3 light = glm::min(Vec3(1.0f), ambient + sunColor * 0.6f + Vec3(0.05f));
    glUniform3fv(pp.loc("uLight"), 1, glm::value_ptr(light));
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    std::vector<float>& scratch = resources.scratch();
    for (ParticleSystem* ps : world.particleSystems()) {
        const auto& parts = ps->particles();
        if (parts.empty()) continue;
        // 100 particles take 1200 floats.
        scratch.resize(parts.size() * kFloatsPerParticle);
        const float stretch = ps->stretched ? 0.05f : 0.0f;
        Vec4 tint = ps->material ? ps->material->color() : Vec4(1);
        for (size_t i = 0; i < parts.size(); ++i) {
            const Particle& p = parts[i];
            const Vec4 c = p.color * tint;
            const float v[kFloatsPerParticle] = {p.position.x, p.position.y, p.position.z, p.size,
                                                 c.x,          c.y,          c.z,          c.w,
                                                 p.velocity.x, p.velocity.y, p.velocity.z, stretch};
            std::memcpy(&scratch[i * kFloatsPerParticle], v, sizeof v);
        }
        // Respecifying the whole store for each system keeps the data of draws already issued
        // intact, and the attribute setup still holds because the buffer name is unchanged.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch.size() * sizeof(float)), scratch.data(),
                     GL_STREAM_DRAW);
        const auto tex = ps->material ? ps->material->mainTexture() : nullptr;
        glUniform1i(pp.loc("uHasTex"), tex ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, resources.textureFor(tex));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(parts.size()));
        stats.drawCalls++;
        stats.particles += int(parts.size());
    }
    glBindVertexArray(0);
}

}  // namespace engine
