#include "engine/platform/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <new>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/freed_memory.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/gl_shaders.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/projector.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_world.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Six planes of a GL view-projection matrix, for sphere tests.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        const Mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool sees(const Vec3& c, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

namespace {

constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4
// Meshes of more triangles than this are split into patches culled one by one.
constexpr size_t kClusterMinTriangles = 2048;
constexpr size_t kClusterTriangles = 512;  // aimed-for triangles in a patch
// Copies of one mesh and material drawn as one instanced call from this many on.
constexpr size_t kMinInstances = 4;
constexpr int kFloatsPerInstance = 25;  // model matrix 16, normal matrix 9
// The packing buffer is kept between uploads up to this size (instances, particles).
constexpr size_t kScratchKeepFloats = 1 << 16;

// Position, normal, uv and colour from the bound array buffer, as meshFor packs them.
void vertexLayout() {
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4};
    size_t off = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(off * sizeof(float)));
        off += size_t(sizes[a]);
    }
}

float maxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

// Cores this process may run on (a pinned process has fewer than the machine).
int usableCores() {
    const size_t n = allowedCores().size();
    return n > 0 ? int(n) : int(std::thread::hardware_concurrency());
}

Mat4 flipZ() {
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
}

}  // namespace

GlRenderer::GlRenderer()
    : shadow_{"shadow", gl_shaders::kShadowVertex, gl_shaders::kShadowFragment, {}, {}},
      shadowInstanced_{"shadow instanced",
                       gl_shaders::kShadowInstancedVertex,
                       gl_shaders::kShadowFragment,
                       {},
                       {}},
      sky_{"sky", gl_shaders::kFullscreenVertex, gl_shaders::kSkyFragment, {}, {}},
      post_{"post",
            gl_shaders::kFullscreenVertex,
            gl_shaders::kPostFragment,
            {"uSource", "uDepth", "uOverlay"},
            {}},
      particle_{
          "particle", gl_shaders::kParticleVertex, gl_shaders::kParticleFragment, {"uTex"}, {}},
      upscale_{"upscale", gl_shaders::kTilesVertex, gl_shaders::kUpscaleFragment, {"uSource"}, {}},
      hudOverScene_{"hud over scene",
                    gl_shaders::kTilesVertex,
                    gl_shaders::kHudOverSceneFragment,
                    {"uSource", "uHud"},
                    {}} {
    namespace s = gl_shaders;
    // The plain lit program and the HUD's must build; the rest are made as scenes need them.
    ok_ = litProgram(litKey(0, false)).id() != 0 && ui_.build("ui", s::kUiVertex, s::kUiFragment);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    const auto* glName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // A software rasteriser on a few cores shades the full-window stretch slower than the
    // processor composes it; with many cores its own threads win.
    const int cores = usableCores();
    const bool fewCoresSoftware =
        gl_api::kDesktop && cores <= 8 && glName &&
        (std::strstr(glName, "llvmpipe") || std::strstr(glName, "softpipe"));
    stretchOnCpu_ = fewCoresSoftware;
    cpuThreads_ = std::clamp(cores, 1, 4);
    // There its workers, each held to a core, no longer queue behind one another.
    if (fewCoresSoftware) {
        coreHolder_ = std::make_unique<CoreHolder>("llvmpipe-");
        if (coreHolder_->holding())
            logInfo("render", "rasteriser threads held to a core each");
        else
            coreHolder_.reset();
    }

    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 12 * sizeof(float),
                              reinterpret_cast<void*>(size_t(a) * 4 * sizeof(float)));
        glVertexAttribDivisor(a, 1);
    }
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    static_assert(sizeof(UiVertex) == 8 * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glGenVertexArrays(1, &rectsVao_);
    glGenBuffers(1, &rectsVbo_);
    glBindVertexArray(rectsVao_);
    glBindBuffer(GL_ARRAY_BUFFER, rectsVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);

    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Samplers never change unit: set them once.
    ui_.use();
    glUniform1i(ui_.loc("uTex"), 0);
    glUseProgram(0);
}

GlProgram* GlRenderer::lazy(LazyProgram& p) {
    if (!p.tried) {
        p.tried = true;
        if (p.program.build(p.name, p.vertex, p.fragment)) {
            p.program.use();
            GLint unit = 0;
            for (const char* sampler : p.samplers)
                if (sampler) glUniform1i(p.program.loc(sampler), unit++);
            if (litCurrent_) litCurrent_->use();
        }
    }
    return p.program.id() ? &p.program : nullptr;
}

GlRenderer::~GlRenderer() {
    for (auto& [k, m] : meshes_) freeMesh(m);
    glDeleteBuffers(1, &instanceVbo_);
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    freeTarget(scene_);
    freeTarget(resolve_);
    freeTarget(output_);
    freeTarget(hud_);
    freeTarget(composed_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &white_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleVbo_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteBuffers(1, &uiIbo_);
    glDeleteVertexArrays(1, &rectsVao_);
    glDeleteBuffers(1, &rectsVbo_);
}

void GlRenderer::setWindowOutput(int w, int h) {
    offscreen_ = false;
    outW_ = std::max(1, w);
    outH_ = std::max(1, h);
    freeTarget(output_);
    still_.invalidate();
}

void GlRenderer::setOffscreenOutput(int w, int h) {
    offscreen_ = true;
    outW_ = std::max(1, w);
    outH_ = std::max(1, h);
    if (output_.w != outW_ || output_.h != outH_) makeTarget(output_, outW_, outH_, 0, true, false);
    still_.invalidate();
}

void GlRenderer::freeTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.textures) {
        if (t.color) glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteTextures(1, &t.depth);
    } else {
        if (t.color) glDeleteRenderbuffers(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }
    t = Target{};
}

GLuint GlRenderer::renderbuffer(GLenum format, int w, int h, int samples) {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    return id;
}

GLuint GlRenderer::depthTexture(int w, int h, bool compare) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // A shadow map is read through the hardware's depth comparison, filtered; a scene's depth
    // texture is read as plain values.
    const GLint filter = compare ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (compare) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return id;
}

void GlRenderer::makeTarget(Target& t, int w, int h, int samples, bool textures, bool depth) {
    freeTarget(t);
    t.w = w, t.h = h, t.samples = samples, t.textures = textures;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (textures) {
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        if (depth) {
            t.depth = depthTexture(w, h, false);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
        }
    } else {
        t.color = renderbuffer(GL_RGBA8, w, h, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
        if (depth) {
            t.depth = renderbuffer(GL_DEPTH_COMPONENT24, w, h, samples);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      t.depth);
        }
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        logError("gl",
                 "render target " + std::to_string(w) + "x" + std::to_string(h) + " incomplete");
}

GLint GlRenderer::mipFilter() {
    return QualitySettings::current().trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                : GL_LINEAR_MIPMAP_NEAREST;
}

void GlRenderer::ensureTargets() {
    const QualityPreset& q = QualitySettings::current();
    if (qualityVersion_ != QualitySettings::version()) {
        renderScale_.reset(q.renderScale);
        for (auto& [key, t] : textures_)
            if (t.mips) {
                glBindTexture(GL_TEXTURE_2D, t.id);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipFilter());
            }
    }
    const float scale = renderScale_.scale(q.renderScale);
    const int w = std::max(1, int(std::lround(float(outW_) * scale)));
    const int h = std::max(1, int(std::lround(float(outH_) * scale)));
    const int samples = std::min(q.msaaSamples, maxSamples_);
    // Without multisampling the scene target is textures already, and serves post passes.
    const bool tex = samples == 0;
    if (scene_.w != w || scene_.h != h || scene_.samples != samples || scene_.textures != tex)
        makeTarget(scene_, w, h, samples, tex);
    if (samples > 0 && (resolve_.w != w || resolve_.h != h)) makeTarget(resolve_, w, h, 0, true);
    if (samples == 0 && resolve_.fbo) freeTarget(resolve_);

    const int shadow = q.shadowResolution;
    if (shadow != shadowSize_) {
        if (shadowTex_) glDeleteTextures(1, &shadowTex_), shadowTex_ = 0;
        if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_), shadowFbo_ = 0;
        shadowSize_ = shadow;
        if (shadow > 0) {
            shadowTex_ = depthTexture(shadow, shadow, true);
            glGenFramebuffers(1, &shadowFbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_,
                                   0);
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
        }
    }
    qualityVersion_ = QualitySettings::version();
}

GlRenderer::GpuMesh* GlRenderer::meshFor(const std::shared_ptr<Mesh>& m) {
    if (!m) return nullptr;
    // Held already (a mesh released after its upload has no arrays left to check).
    if (auto it = meshes_.find(m.get()); it != meshes_.end()) {
        GpuMesh& held = it->second;
        if (held.vao && held.version == m->version && held.owner.lock() == m) return &held;
    }
    if (m->indices.empty() || m->positions.empty()) return nullptr;
    GpuMesh& g = meshes_[m.get()];
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.owner = m;
    g.version = m->version;
    const size_t n = m->positions.size();
    scratch_.resize(n * kFloatsPerVertex);
    for (size_t i = 0; i < n; ++i) {
        float* v = &scratch_[i * kFloatsPerVertex];
        const Vec3 p = m->positions[i];
        const Vec3 nn = i < m->normals.size() ? m->normals[i] : kUp;
        const Vec2 uv = i < m->uvs.size() ? m->uvs[i] : Vec2(0);
        const Vec4 c = i < m->colors.size() ? m->colors[i] : Vec4(1);
        const float vals[kFloatsPerVertex] = {p.x,  p.y,  p.z, nn.x, nn.y, nn.z,
                                              uv.x, uv.y, c.x, c.y,  c.z,  c.w};
        std::memcpy(v, vals, sizeof vals);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), scratch_.data(),
                 GL_STATIC_DRAW);
    // Large meshes: triangles regrouped by where their centres fall on a grid over the two
    // longest sides of the bounds, each cell one cluster with its own bounding sphere.
    const Bounds b = m->bounds();
    g.clusters.clear();
    const size_t tris = m->indices.size() / 3;
    const std::vector<uint32_t>* indices = &m->indices;
    std::vector<uint32_t> sorted;
    if (tris > kClusterMinTriangles) {
        const Vec3 size = b.max - b.min;
        const int thin = size.x <= size.y && size.x <= size.z ? 0 : size.y <= size.z ? 1 : 2;
        const int ax = thin == 0 ? 1 : 0, az = thin == 2 ? 1 : 2;  // the two longest axes
        const int side =
            std::max(1, int(std::lround(std::sqrt(double(tris) / double(kClusterTriangles)))));
        auto cellOf = [&](size_t t) {
            Vec3 c(0);
            for (int k = 0; k < 3; ++k) c += m->positions[m->indices[t * 3 + size_t(k)]];
            c /= 3.0f;
            auto slot = [&](int a) {
                const float span = std::max(size[a], 1e-6f);
                return std::clamp(int((c[a] - b.min[a]) / span * float(side)), 0, side - 1);
            };
            return slot(az) * side + slot(ax);
        };
        std::vector<std::vector<uint32_t>> cells(size_t(side) * size_t(side));
        for (size_t t = 0; t < tris; ++t) {
            auto& cell = cells[size_t(cellOf(t))];
            for (int k = 0; k < 3; ++k) cell.push_back(m->indices[t * 3 + size_t(k)]);
        }
        sorted.reserve(m->indices.size());
        for (const auto& cell : cells) {
            if (cell.empty()) continue;
            Vec3 lo(1e30f), hi(-1e30f);
            for (uint32_t i : cell)
                lo = glm::min(lo, m->positions[i]), hi = glm::max(hi, m->positions[i]);
            g.clusters.push_back({GLsizei(sorted.size()), GLsizei(cell.size()), (lo + hi) * 0.5f,
                                  glm::length(hi - lo) * 0.5f});
            sorted.insert(sorted.end(), cell.begin(), cell.end());
        }
        indices = &sorted;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // Most meshes (every ground chunk) number fewer vertices than 16 bits count: their
    // indices are held at half the size.
    const bool narrow = n <= 0x10000;
    g.indexType = narrow ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    g.indexBytes = narrow ? sizeof(uint16_t) : sizeof(uint32_t);
    if (narrow) {
        const std::vector<uint16_t> narrow(indices->begin(), indices->end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(narrow.size() * sizeof(uint16_t)),
                     narrow.data(), GL_STATIC_DRAW);
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices->size() * sizeof(uint32_t)),
                     indices->data(), GL_STATIC_DRAW);
    }
    vertexLayout();
    glBindVertexArray(0);
    g.indexCount = GLsizei(m->indices.size());
    g.center = b.center();
    g.radius = glm::length(b.extents());
    if (m->releaseAfterUpload) m->releaseArrays();
    if (scratch_.size() > kScratchKeepFloats) std::vector<float>().swap(scratch_);
    return &g;
}

size_t GlRenderer::visibleRanges(const GpuMesh& g, const Mat4& model, const Frustum& fr,
                                 const Vec3& from, float maxDistance) {
    const size_t before = ranges_.size();
    if (g.clusters.empty()) {
        ranges_.push_back({0, g.indexCount});
        return 1;
    }
    const float scale = maxScale(model);
    for (const Cluster& c : g.clusters) {
        const Vec3 centre = Vec3(model * Vec4(c.center, 1));
        const float r = c.radius * scale;
        if (maxDistance > 0 && glm::length(centre - from) - r > maxDistance) continue;
        if (!fr.sees(centre, r)) continue;
        // Neighbours in the buffer draw as one call.
        if (ranges_.size() > before && ranges_.back().first + ranges_.back().count == c.first)
            ranges_.back().count += c.count;
        else
            ranges_.push_back({c.first, c.count});
    }
    return ranges_.size() - before;
}

void GlRenderer::freeMesh(GpuMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    if (g.instancedVao) glDeleteVertexArrays(1, &g.instancedVao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    g.vao = g.instancedVao = g.vbo = g.ibo = 0;
}

GLuint GlRenderer::instancedVaoFor(GpuMesh& g) {
    if (g.instancedVao) return g.instancedVao;
    glGenVertexArrays(1, &g.instancedVao);
    glBindVertexArray(g.instancedVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    vertexLayout();
    // Locations 4..7 the model matrix's columns, 8..10 the normal matrix's, one set a copy.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei istride = kFloatsPerInstance * sizeof(float);
    for (GLuint c = 0; c < 7; ++c) {
        const GLuint a = 4 + c;
        glEnableVertexAttribArray(a);
        const size_t at = c < 4 ? size_t(c) * 4 : 16 + size_t(c - 4) * 3;
        glVertexAttribPointer(a, c < 4 ? 4 : 3, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(at * sizeof(float)));
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return g.instancedVao;
}

GLuint GlRenderer::textureFor(const std::shared_ptr<Texture>& t) {
    if (!t) return white_;
    // Held already (a texture released after its upload has no pixels left to check).
    if (auto it = textures_.find(t.get()); it != textures_.end()) {
        const GpuTexture& held = it->second;
        if (held.id && held.version == t->version && held.owner.lock() == t) return held.id;
    }
    if (t->width <= 0 || t->height <= 0 || t->pixels().size() < t->byteCount()) return white_;
    GpuTexture& g = textures_[t.get()];
    if (!g.id) glGenTextures(1, &g.id);
    g.owner = t;
    g.version = t->version;
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A coverage mask is held as one channel and read as white with that alpha.
    // Without swizzles (WebGL) it goes up as white pixels with the coverage as their alpha.
    const bool mask = gl_api::kDesktop && t->format == Texture::Format::Alpha8;
    std::vector<uint8_t> whiteMask;
    if (!gl_api::kDesktop && t->format == Texture::Format::Alpha8) {
        whiteMask.assign(t->rgba.size() * 4, 255);
        for (size_t i = 0; i < t->rgba.size(); ++i) whiteMask[i * 4 + 3] = t->rgba[i];
    }
    const std::vector<uint8_t>& pixels = whiteMask.empty() ? t->rgba : whiteMask;
    const GLint inner = mask ? GL_R8 : GL_RGBA8;
    const GLenum layout = mask ? GL_RED : GL_RGBA;
    const int bpp = whiteMask.empty() ? t->bytesPerPixel() : 4;
    if constexpr (gl_api::kDesktop) {
        const GLint swizzle[4] = {mask ? GL_ONE : GL_RED, mask ? GL_ONE : GL_GREEN,
                                  mask ? GL_ONE : GL_BLUE, mask ? GL_RED : GL_ALPHA};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // Rows go up as they are stored: texture coordinate v = 0 is the first (top) row.
    glTexImage2D(GL_TEXTURE_2D, 0, inner, t->width, t->height, 0, layout, GL_UNSIGNED_BYTE,
                 pixels.data());
    const bool mips = t->filter == Texture::Filter::Mipmapped;
    if (mips) {
        // Box-filtered levels made here: the driver's own mipmap path may first have to
        // compile a blit program, a stall we do not want while a scene loads.
        std::vector<uint8_t> prev(pixels), next;
        int w = t->width, h = t->height;
        for (int level = 1; w > 1 || h > 1; ++level) {
            const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
            next.assign(size_t(nw) * size_t(nh) * size_t(bpp), 0);
            for (int y = 0; y < nh; ++y)
                for (int x = 0; x < nw; ++x)
                    for (int c = 0; c < bpp; ++c) {
                        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                        auto px = [&](int xx, int yy) {
                            return int(prev[(size_t(yy) * size_t(w) + size_t(xx)) * size_t(bpp) +
                                            size_t(c)]);
                        };
                        next[(size_t(y) * size_t(nw) + size_t(x)) * size_t(bpp) + size_t(c)] =
                            uint8_t((px(x0, y0) + px(x1, y0) + px(x0, y1) + px(x1, y1) + 2) / 4);
                    }
            glTexImage2D(GL_TEXTURE_2D, level, inner, nw, nh, 0, layout, GL_UNSIGNED_BYTE,
                         next.data());
            prev.swap(next);
            w = nw, h = nh;
        }
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    g.mips = mips;
    glTexParameteri(
        GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
        mips ? mipFilter() : (t->filter == Texture::Filter::Nearest ? GL_NEAREST : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    t->filter == Texture::Filter::Nearest ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = t->wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (t->releaseAfterUpload) t->releasePixels();
    return g.id;
}

void GlRenderer::prepare(Scene& scene) {
    auto* world = scene.findService<RenderWorld>();
    if (!world) return;
    // The variants this scene's materials need under its current fog, shadow, projector and
    // lamps, before the first frame; the same with the lamps the other way round in the next
    // frames, one a frame, so headlights switched on later never compile mid-drive.
    const QualityPreset& q = QualitySettings::current();
    Light* sun = world->sun();
    cu_.shadow = q.shadowResolution > 0 && q.shadowDistance > 0 && sun && sun->shadows;
    cu_.fog = world->settings.fog;
    cu_.projector = false;
    for (Projector* p : world->projectors())
        cu_.projector = cu_.projector || (p->material && p->material->mainTexture());
    bool modes[3] = {false, false, false}, instanced[3] = {false, false, false};
    std::unordered_map<const void*, std::unordered_map<const void*, size_t>> copies;
    const std::vector<MeshRenderer*> fresh = world->takeNewRenderers();
    // A scene (or a level) coming in lets go of what the one before it held first, so the two
    // are never held at once.
    if (!fresh.empty()) collectGarbage();
    for (MeshRenderer* r : fresh) {
        GpuMesh* g = meshFor(r->mesh);
        for (const MeshLod& l : r->lods) meshFor(l.mesh);
        if (!r->material) continue;
        for (const char* n : {"_MainTex", "_Tex1", "_Tex2"}) textureFor(r->material->getTexture(n));
        const int mode = modeOf(*r->material);
        modes[mode] = true;
        if (g && g->clusters.empty() && !r->material->transparent &&
            ++copies[r->mesh.get()][r->material.get()] >= kMinInstances)
            instanced[mode] = true;
    }
    // The copies these uploads let go of, a whole level's ground at once, go back to the system.
    freed_memory::returnToSystem();
    // The other programs the scene will draw with, before its first frame too.
    if (cu_.shadow) lazy(shadow_);
    if (cu_.shadow && (instanced[0] || instanced[2])) lazy(shadowInstanced_);
    if (world->settings.skybox && world->settings.skybox->shading == Material::Shading::Sky)
        lazy(sky_);
    if (!world->particleSystems().empty()) lazy(particle_);
    lazy(upscale_);  // the render scale may shrink the image at any time
    lazy(hudOverScene_);
    for (Camera* c : world->camerasInDepthOrder())
        if (c->postProcess) lazy(post_);
    bool lampsOn = false;
    for (Light* l : world->lights())
        lampsOn = lampsOn || (l->type != Light::Type::Directional && l->intensity > 0);
    for (int m = 0; m < 3; ++m)
        for (bool inst : {false, true}) {
            if (!modes[m] || (inst && !instanced[m])) continue;
            litProgram(litKey(m, lampsOn, inst));
            const int other = litKey(m, !lampsOn, inst);
            if (!lit_.count(other)) warmUp_.push_back(other);
        }
}

void GlRenderer::collectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            freeMesh(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            ++texturesDeleted_;
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::render(Scene& scene) {
    stats_ = Stats{};
    drawn_ = false;
    if (!ok_ || outW_ <= 0) return;
    if (++frames_ % 600 == 0) collectGarbage();
    if (coreHolder_) coreHolder_->update();
    ensureTargets();
    prepare(scene);

    // A frame that would draw the picture already shown leaves it there.
    auto* world = scene.findService<RenderWorld>();
    buildUi(scene);
    if (still_.unchanged(world, ui_list_, outW_, outH_, scene_.w, scene_.h) && warmUp_.empty())
        return;
    drawn_ = true;
    // The HUD comes from its own image where that is up to date: a frame then draws again only
    // the HUD's parts that changed, and lays the image over in the pass that stretches the scene.
    // Drawn first, those parts are rasterised while the 3D scene is still being submitted.
    const bool hudImage = updateHudImage();

    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    glViewport(0, 0, scene_.w, scene_.h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const auto cams = world ? world->camerasInDepthOrder() : std::vector<Camera*>{};
    // Black where no camera draws; skipped when the first camera covers and clears it all.
    const bool covered = !cams.empty() && cams[0]->rect == Vec4(0, 0, 1, 1) &&
                         (cams[0]->clearFlags == Camera::Clear::Skybox ||
                          cams[0]->clearFlags == Camera::Clear::SolidColor);
    if (!covered) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    if (world) {
        shadowOn_ = false;
        if (!cams.empty())
            renderShadow(*world, world->mainCamera() && world->mainCamera()->enabled()
                                     ? world->mainCamera()
                                     : cams.back());
        for (Camera* c : cams) renderCamera(*world, *c);
        stats_.cameras = int(cams.size());
    }

    // Scene image to the output, resolving multisamples and scaling on the way.
    const GLuint out = offscreen_ ? output_.fbo : 0;
    GLuint src = scene_.fbo;
    glDisable(GL_SCISSOR_TEST);
    const bool sameSize = scene_.w == outW_ && scene_.h == outH_;
    if (scene_.samples > 0 && !sameSize) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
        glBlitFramebuffer(0, 0, scene_.w, scene_.h, 0, 0, resolve_.w, resolve_.h,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        src = resolve_.fbo;
    }
    // A 3D scene drawn smaller is stretched by a textured quad: a software rasteriser filters
    // it for less than its scaling blit does, at the same sampling points.
    const GLuint srcTexture = src == resolve_.fbo ? resolve_.color : scene_.color;
    bool stretched = false, hudDrawn = false;
    if (world && !sameSize && (src == resolve_.fbo || scene_.textures)) {
        if (stretchOnCpu_ && stretchSceneOnCpu(src, hudImage))
            stretched = true, hudDrawn = hudImage;
        else if (hudImage && stretchScene(srcTexture, true))
            stretched = hudDrawn = true;
        else
            stretched = stretchScene(srcTexture, false);
    }
    if (!stretched) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out);
        glBlitFramebuffer(0, 0, scene_.w, scene_.h, 0, 0, outW_, outH_, GL_COLOR_BUFFER_BIT,
                          sameSize ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, out);
    if (!hudDrawn && !(hudImage && layHud())) drawUi();
    if (!warmUp_.empty()) {
        litProgram(warmUp_.back());
        warmUp_.pop_back();
    }
}

void GlRenderer::renderShadow(RenderWorld& world, Camera* ref) {
    const QualityPreset& q = QualitySettings::current();
    Light* sun = world.sun();
    if (!ref || !sun || !sun->shadows || shadowSize_ <= 0 || q.shadowDistance <= 0) return;
    const float r = q.shadowDistance * 0.5f;
    const Vec3 dir = glm::normalize(sun->direction());
    Vec3 centre = ref->transform().position() + ref->transform().forward() * r;
    // Snap the centre to whole shadow texels so the shadow edges do not crawl as we drive.
    const Quat rot = lookRotation(dir, std::fabs(dir.y) > 0.99f ? kForward : kUp);
    const float texel = 2 * r / float(shadowSize_);
    Vec3 ls = glm::inverse(rot) * centre;
    ls = glm::floor(ls / texel) * texel;
    centre = rot * ls;
    const Mat4 rigid = glm::translate(Mat4(1.0f), centre - dir * (r * 3)) * glm::mat4_cast(rot);
    const Mat4 view = flipZ() * glm::inverse(rigid);
    shadowVP_ = glm::ortho(-r, r, -r, r, 0.1f, r * 6) * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    GlProgram* shadowProgram = lazy(shadow_);
    if (!shadowProgram) return;
    shadowProgram->use();
    const GLint mvp = shadowProgram->loc("uMVP");
    const Frustum fr(shadowVP_);
    casters_.clear();
    ranges_.clear();
    for (MeshRenderer* mr : world.renderers()) {
        if (!mr->castShadows || !mr->material || mr->material->transparent) continue;
        if (mr->material->shading == Material::Shading::Unlit ||
            mr->material->shading == Material::Shading::Sky)
            continue;
        GpuMesh* g = meshFor(mr->meshOfLevel(mr->lodLevel));
        if (!g) continue;
        const Mat4& model = mr->transform().localToWorldMatrix();
        if (!fr.sees(Vec3(model * Vec4(g->center, 1)), g->radius * maxScale(model))) continue;
        Item item{mr, g, model, 0, ranges_.size(), 0};
        item.rangeCount = visibleRanges(*g, model, fr, Vec3(0), 0);
        if (item.rangeCount > 0) casters_.push_back(item);
    }
    // Copies of one whole mesh go in one instanced call; the rest one by one.
    std::sort(casters_.begin(), casters_.end(),
              [](const Item& a, const Item& b) { return a.mesh < b.mesh; });
    for (size_t i = 0; i < casters_.size();) {
        size_t n = 1;
        if (casters_[i].mesh->clusters.empty())
            while (i + n < casters_.size() && casters_[i + n].mesh == casters_[i].mesh) ++n;
        GpuMesh& g = const_cast<GpuMesh&>(*casters_[i].mesh);
        GlProgram* instanced = n >= kMinInstances ? lazy(shadowInstanced_) : nullptr;
        if (instanced) {
            instanced->use();
            glUniformMatrix4fv(instanced->loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(shadowVP_));
            uploadInstances(casters_, i, n);
            glBindVertexArray(instancedVaoFor(g));
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, g.indexType, nullptr, GLsizei(n));
            stats_.drawCalls++;
            i += n;
            continue;
        }
        shadowProgram->use();
        for (size_t k = i; k < i + n; ++k) {
            const Item& it = casters_[k];
            const Mat4 m = shadowVP_ * it.model;
            glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(m));
            glBindVertexArray(it.mesh->vao);
            for (size_t r = it.firstRange; r < it.firstRange + it.rangeCount; ++r) {
                glDrawElements(
                    GL_TRIANGLES, ranges_[r].count, it.mesh->indexType,
                    reinterpret_cast<void*>(size_t(ranges_[r].first) * it.mesh->indexBytes));
                stats_.drawCalls++;
            }
        }
        i += n;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowOn_ = true;
}

void GlRenderer::renderCamera(RenderWorld& world, Camera& cam) {
    const RenderSettings& rs = world.settings;
    const QualityPreset& q = QualitySettings::current();
    const int vx = int(cam.rect.x * float(scene_.w)), vy = int(cam.rect.y * float(scene_.h));
    const int vw = std::max(1, int(cam.rect.z * float(scene_.w))),
              vh = std::max(1, int(cam.rect.w * float(scene_.h)));
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);

    const float aspect = float(vw) / float(vh);
    const Mat4 view = cam.viewMatrix();
    const Mat4 proj = cam.projectionMatrix(aspect);
    const Mat4 viewProj = proj * view;
    cameraPos_ = cam.transform().position();
    Light* sun = world.sun();
    const Vec3 toSun = sun ? -glm::normalize(sun->direction()) : Vec3(0, 1, 0);

    GlProgram* skyProgram = cam.clearFlags == Camera::Clear::Skybox && rs.skybox &&
                                    rs.skybox->shading == Material::Shading::Sky
                                ? lazy(sky_)
                                : nullptr;
    const bool sky = skyProgram != nullptr;
    if (cam.clearFlags == Camera::Clear::SolidColor ||
        (cam.clearFlags == Camera::Clear::Skybox && !sky)) {
        glClearColor(cam.backgroundColor.x, cam.backgroundColor.y, cam.backgroundColor.z,
                     cam.backgroundColor.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clearFlags != Camera::Clear::Nothing) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // Visible renderers: inside the frustum and the quality's draw distance.
    opaque_.clear();
    transparent_.clear();
    ranges_.clear();
    const Frustum fr(viewProj);
    const float far = std::min(cam.farClip, q.drawDistance);
    for (MeshRenderer* mr : world.renderers()) {
        if (!mr->material || mr->material->shading == Material::Shading::Sky) continue;
        GpuMesh* g = meshFor(mr->mesh);
        if (!g) continue;
        const Mat4& model = mr->transform().localToWorldMatrix();
        const Vec3 c = Vec3(model * Vec4(g->center, 1));
        const float r = g->radius * maxScale(model);
        const float d = glm::length(c - cameraPos_);
        if (d - r > (mr->landmark ? cam.farClip : far) || !fr.sees(c, r)) continue;
        if (mr->drawDistanceM > 0 && d - r > mr->drawDistanceM * q.detailScale) continue;
        if (!mr->lods.empty()) {
            if (GpuMesh* coarse = meshFor(mr->meshOfLevel(mr->selectLod(d, q.lodScale))))
                g = coarse;
        }
        Item item{mr, g, model, d, ranges_.size(), 0, c, r};
        item.rangeCount =
            visibleRanges(*g, model, fr, cameraPos_, mr->landmark ? cam.farClip : far);
        if (item.rangeCount > 0)
            (mr->material->transparent ? transparent_ : opaque_).push_back(item);
    }
    // Near to far, so the depth test rejects hidden fragments before they are shaded (state
    // changes cost little next to shading on a software rasteriser).
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        const int ma = modeOf(*a.renderer->material), mb = modeOf(*b.renderer->material);
        return ma != mb ? ma < mb : a.distance < b.distance;
    });
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });

    cu_ = CameraUniforms{};
    cu_.viewProj = viewProj;
    cu_.cameraPos = cameraPos_;
    cu_.ambient = Vec3(rs.ambientLight) * rs.ambientIntensity;
    cu_.sunDir = toSun;
    cu_.sunColor = sun ? Vec3(sun->color) * sun->intensity : Vec3(0);
    cu_.shadow = shadowOn_;
    cu_.shadowVP = shadowVP_;
    cu_.fog = rs.fog;
    cu_.fogColor = Vec3(rs.fogColor);
    cu_.fogDensity = rs.fogDensity;
    // The lamps nearest the camera.
    std::vector<std::pair<float, Light*>> lamps;
    for (Light* l : world.lights())
        if (l->type != Light::Type::Directional && l->intensity > 0)
            lamps.push_back({glm::length(l->transform().position() - cameraPos_) - l->range, l});
    std::sort(lamps.begin(), lamps.end(), [](auto& a, auto& b) { return a.first < b.first; });
    cu_.lampCount = std::min<int>(int(lamps.size()), gl_shaders::kMaxLamps);
    for (int i = 0; i < cu_.lampCount; ++i) {
        Light* l = lamps[size_t(i)].second;
        cu_.lampPos[i] = Vec4(l->transform().position(), std::max(0.01f, l->range));
        const float cone =
            l->type == Light::Type::Spot ? std::cos(glm::radians(l->spotAngleDeg * 0.5f)) : -2.0f;
        cu_.lampColor[i] = Vec4(Vec3(l->color) * l->intensity, cone);
        cu_.lampDir[i] = glm::normalize(l->direction());
    }
    for (Projector* p : world.projectors())
        if (p->material && p->material->mainTexture()) {
            cu_.projector = true;
            cu_.projectorVP = p->viewProjection();
            cu_.projectorColor = p->material->color();
            cu_.projectorTex = textureFor(p->material->mainTexture());
            break;
        }
    ++pass_;
    litCurrent_ = nullptr;
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, shadowOn_ ? shadowTex_ : 0);
    if (cu_.projector) {
        glActiveTexture(GL_TEXTURE5);
        glBindTexture(GL_TEXTURE_2D, cu_.projectorTex);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The Z flip of the view mirrors the engine's outward-facing triangles to clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    batchOpaque();
    drawOpaque();
    if (sky) {
        // After the opaque pass, at the far plane: only pixels no object covers are shaded.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        GlProgram& sp = *skyProgram;
        sp.use();
        const Mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(sp.loc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        glUniform1i(sp.loc("uSky"), int(rs.skybox->sky));
        glUniform3fv(sp.loc("uSunDir"), 1, glm::value_ptr(toSun));
        glUniform4fv(sp.loc("uTint"), 1, glm::value_ptr(rs.skybox->color()));
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        stats_.drawCalls++;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(transparent_);
    drawParticles(world, cam, viewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);

    if (cam.postProcess) postProcess(cam, *cam.postProcess, vx, vy, vw, vh);
}

int GlRenderer::modeOf(const Material& m) {
    if (m.shading == Material::Shading::Unlit || m.shading == Material::Shading::Particle) return 1;
    if (m.shading == Material::Shading::Terrain) return 2;
    return 0;
}

int GlRenderer::litKey(int mode, bool lamps, bool instanced) const {
    return mode | (cu_.projector ? 4 : 0) | (cu_.shadow ? 8 : 0) | (cu_.fog ? 16 : 0) |
           (lamps ? 32 : 0) | (instanced ? 64 : 0) |
           (lamps && !QualitySettings::current().pixelLamps ? 128 : 0);
}

GlProgram& GlRenderer::litProgram(int key) {
    LitVariant& v = lit_[key];
    if (v.program) return *v.program;
    v.program = std::make_unique<GlProgram>();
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
    glUniform1i(p.loc("uTex0"), 0);
    glUniform1i(p.loc("uTex1"), 1);
    glUniform1i(p.loc("uTex2"), 2);
    glUniform1i(p.loc("uShadowMap"), 3);
    glUniform1i(p.loc("uProjectorTex"), 5);
    if (litCurrent_) litCurrent_->use();
    return p;
}

unsigned GlRenderer::lampsReaching(const Vec3& centre, float radius) const {
    unsigned bits = 0;
    for (int i = 0; i < cu_.lampCount; ++i) {
        const Vec4& l = cu_.lampPos[i];
        if (glm::length(Vec3(l) - centre) < l.w + radius) bits |= 1u << i;
    }
    return bits;
}

GlProgram& GlRenderer::useLit(int mode, bool instanced, unsigned lamps) {
    const int key = litKey(mode, lamps != 0, instanced);
    LitVariant& v = lit_[key];
    GlProgram& p = litProgram(key);
    if (&p != litCurrent_) {
        p.use();
        litCurrent_ = &p;
        boundMaterial_ = nullptr;
    }
    if (v.pass != pass_) {
        v.pass = pass_;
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

void GlRenderer::uploadMaterial(GlProgram& p, const Material& m) {
    glUniform4fv(p.loc("uColor"), 1, glm::value_ptr(m.color()));
    glUniform3fv(p.loc("uEmission"), 1, glm::value_ptr(m.emission));
    glUniform1f(p.loc("uSmoothness"), m.smoothness);
    const Vec4 uvt(m.mainTextureScale, m.mainTextureOffset);
    glUniform4fv(p.loc("uUvTransform"), 1, glm::value_ptr(uvt));
    const char* names[3] = {"_MainTex", "_Tex1", "_Tex2"};
    for (int i = 0; i < (m.shading == Material::Shading::Terrain ? 3 : 1); ++i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, textureFor(m.getTexture(names[i])));
    }
}

void GlRenderer::batchOpaque() {
    // Copies of one mesh and material side by side, nearest first; then each run of enough of
    // them becomes one draw.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        if (a.renderer->material != b.renderer->material)
            return a.renderer->material < b.renderer->material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.distance < b.distance;
    });
    draws_.clear();
    for (size_t i = 0; i < opaque_.size();) {
        size_t n = 1;
        if (opaque_[i].mesh->clusters.empty())
            while (i + n < opaque_.size() && opaque_[i + n].mesh == opaque_[i].mesh &&
                   opaque_[i + n].renderer->material == opaque_[i].renderer->material)
                ++n;
        const int mode = modeOf(*opaque_[i].renderer->material);
        unsigned lamps = 0;
        for (size_t k = i; k < i + n; ++k)
            lamps |= opaque_[k].lamps = lampsReaching(opaque_[k].centre, opaque_[k].radius);
        const int key = litKey(mode, lamps != 0, true);
        const bool ready = n >= kMinInstances && lit_.count(key);
        // Not compiled yet: drawn one by one this frame, the program made after it.
        if (n >= kMinInstances && !ready &&
            std::find(warmUp_.begin(), warmUp_.end(), key) == warmUp_.end())
            warmUp_.push_back(key);
        if (ready) {
            draws_.push_back({i, n, mode, opaque_[i].distance, lamps});
        } else {
            for (size_t k = i; k < i + n; ++k)
                draws_.push_back({k, 1, mode, opaque_[k].distance, opaque_[k].lamps});
        }
        i += n;
    }
    // Near to far, so the depth test rejects hidden fragments before they are shaded (state
    // changes cost little next to shading on a software rasteriser).
    std::stable_sort(draws_.begin(), draws_.end(), [](const Draw& a, const Draw& b) {
        return a.mode != b.mode ? a.mode < b.mode : a.distance < b.distance;
    });
}

void GlRenderer::uploadInstances(const std::vector<Item>& items, size_t first, size_t count) {
    scratch_.resize(count * kFloatsPerInstance);
    for (size_t k = 0; k < count; ++k) {
        const Mat4& model = items[first + k].model;
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
        float* out = &scratch_[k * kFloatsPerInstance];
        std::memcpy(out, glm::value_ptr(model), 16 * sizeof(float));
        std::memcpy(out + 16, glm::value_ptr(nm), 9 * sizeof(float));
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), scratch_.data(),
                 GL_STREAM_DRAW);
}

void GlRenderer::drawOpaque() {
    litCurrent_ = nullptr;  // another program may have been used since
    for (const Draw& d : draws_) {
        if (d.count == 1) {
            drawItem(opaque_[d.first], d.lamps);
            continue;
        }
        const Item& head = opaque_[d.first];
        const Material* m = head.renderer->material.get();
        GlProgram& p = useLit(d.mode, true, d.lamps);
        if (m != boundMaterial_) {
            uploadMaterial(p, *m);
            boundMaterial_ = m;
        }
        uploadInstances(opaque_, d.first, d.count);
        GpuMesh& g = const_cast<GpuMesh&>(*head.mesh);
        glBindVertexArray(instancedVaoFor(g));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, g.indexType, nullptr, GLsizei(d.count));
        stats_.drawCalls++;
        stats_.triangles += (g.indexCount / 3) * (long long)d.count;
    }
}

void GlRenderer::drawItems(const std::vector<Item>& items) {
    litCurrent_ = nullptr;  // another program may have been used since
    for (const Item& it : items) drawItem(it, lampsReaching(it.centre, it.radius));
}

void GlRenderer::drawItem(const Item& it, unsigned lamps) {
    {
        const Material* m = it.renderer->material.get();
        GlProgram& p = useLit(modeOf(*m), false, lamps);
        if (m != boundMaterial_) {
            uploadMaterial(p, *m);
            boundMaterial_ = m;
        }
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
        glUniformMatrix4fv(p.loc("uModel"), 1, GL_FALSE, glm::value_ptr(it.model));
        glUniformMatrix3fv(p.loc("uNormalMat"), 1, GL_FALSE, glm::value_ptr(nm));
        glBindVertexArray(it.mesh->vao);
        for (size_t i = it.firstRange; i < it.firstRange + it.rangeCount; ++i) {
            const Range& r = ranges_[i];
            glDrawElements(GL_TRIANGLES, r.count, it.mesh->indexType,
                           reinterpret_cast<void*>(size_t(r.first) * it.mesh->indexBytes));
            stats_.drawCalls++;
            stats_.triangles += r.count / 3;
        }
    }
}

void GlRenderer::drawParticles(RenderWorld& world, Camera& cam, const Mat4& viewProj) {
    if (world.particleSystems().empty()) return;
    GlProgram* program = lazy(particle_);
    if (!program) return;
    GlProgram& pp = *program;
    pp.use();
    glUniformMatrix4fv(pp.loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    const Vec3 right = cam.transform().right(), up = cam.transform().up();
    glUniform3fv(pp.loc("uRight"), 1, glm::value_ptr(right));
    glUniform3fv(pp.loc("uUp"), 1, glm::value_ptr(up));
    const Vec3 light = glm::min(Vec3(1.0f), cu_.ambient + cu_.sunColor * 0.6f + Vec3(0.05f));
    glUniform3fv(pp.loc("uLight"), 1, glm::value_ptr(light));
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    for (ParticleSystem* ps : world.particleSystems()) {
        const auto& parts = ps->particles();
        if (parts.empty()) continue;
        scratch_.resize(parts.size() * 12);
        const float stretch = ps->stretched ? 0.05f : 0.0f;
        Vec4 tint = ps->material ? ps->material->color() : Vec4(1);
        for (size_t i = 0; i < parts.size(); ++i) {
            const Particle& p = parts[i];
            const Vec4 c = p.color * tint;
            const float v[12] = {p.position.x, p.position.y, p.position.z, p.size,
                                 c.x,          c.y,          c.z,          c.w,
                                 p.velocity.x, p.velocity.y, p.velocity.z, stretch};
            std::memcpy(&scratch_[i * 12], v, sizeof v);
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), scratch_.data(),
                     GL_STREAM_DRAW);
        const auto tex = ps->material ? ps->material->mainTexture() : nullptr;
        glUniform1i(pp.loc("uHasTex"), tex ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textureFor(tex));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(parts.size()));
        stats_.drawCalls++;
        stats_.particles += int(parts.size());
    }
    glBindVertexArray(0);
}

void GlRenderer::postProcess(Camera& cam, const Material& m, int vx, int vy, int vw, int vh) {
    GlProgram* program = lazy(post_);
    if (!program) return;
    GlProgram& pp = *program;
    // Copy the image (and depth) aside, then draw the pass back over the camera's rectangle.
    if (!resolve_.fbo || resolve_.w != scene_.w || resolve_.h != scene_.h)
        makeTarget(resolve_, scene_.w, scene_.h, 0, true);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
    glBlitFramebuffer(0, 0, scene_.w, scene_.h, 0, 0, scene_.w, scene_.h,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    glViewport(vx, vy, vw, vh);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    pp.use();
    const Vec4 rect(float(vx) / float(scene_.w), float(vy) / float(scene_.h),
                    float(vw) / float(scene_.w), float(vh) / float(scene_.h));
    glUniform4fv(pp.loc("uSourceRect"), 1, glm::value_ptr(rect));
    glUniform4fv(pp.loc("uColor"), 1, glm::value_ptr(m.color()));
    const float t = float(cam.engine().time().time);
    const Vec2 off = m.mainTextureOffset + Vec2(0, t * m.getFloat("_Speed", 0) / 1000.0f);
    glUniform2fv(pp.loc("uOverlayOffset"), 1, glm::value_ptr(off));
    const auto overlay = m.mainTexture();
    glUniform1f(pp.loc("uBlend"), overlay ? m.getFloat("_Blend", 1.0f) : 0.0f);
    glUniform1f(pp.loc("uDepthFog"), m.getFloat("_DepthFog", 0.0f));
    glUniform1i(pp.loc("uHasDepth"), cam.depthTexture ? 1 : 0);
    glUniform2f(pp.loc("uClip"), cam.nearClip, cam.farClip);
    glUniform1i(pp.loc("uOrtho"), cam.projection == Camera::Projection::Orthographic ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resolve_.color);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, resolve_.depth);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, textureFor(overlay));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats_.drawCalls++;
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::buildUi(Scene& scene) {
    ui_list_.clear();
    const Vec2 size{float(outW_), float(outH_)};
    if (auto* uis = scene.findService<UiSystem>()) uis->buildDrawList(size, ui_list_);
    if (auto* world = scene.findService<RenderWorld>(); world && world->overlay)
        world->overlay(size, ui_list_);
}

void GlRenderer::beginUi() {
    glViewport(0, 0, outW_, outH_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    ui_.use();
    litCurrent_ = nullptr;
    glUniform2f(ui_.loc("uScreen"), float(outW_), float(outH_));
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ui_list_.vertices.size() * sizeof(UiVertex)),
                 ui_list_.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ui_list_.indices.size() * sizeof(uint32_t)),
                 ui_list_.indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::endUi() {
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::drawUiCommands(const PixelRect* within) {
    for (size_t i = 0; i < ui_list_.commands.size(); ++i) {
        const UiDrawCommand& c = ui_list_.commands[i];
        if (c.indexCount == 0 || c.firstIndex + c.indexCount > ui_list_.indices.size()) continue;
        PixelRect r = commandClip(c, outW_, outH_);
        if (within) {
            if (uiTiles_.commandRects()[i].intersect(*within).empty()) continue;
            r = r.intersect(*within);
        }
        if (r.empty()) continue;
        glScissor(r.x, glBottom(r), r.w, r.h);
        glBindTexture(GL_TEXTURE_2D, textureFor(c.texture));
        glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(c.firstIndex) * sizeof(uint32_t)));
        stats_.drawCalls++;
    }
}

void GlRenderer::drawUi() {
    if (ui_list_.commands.empty() || ui_list_.indices.empty()) return;
    beginUi();
    drawUiCommands(nullptr);
    endUi();
}

bool GlRenderer::updateHudImage() {
    // Switched off, the image and its tiles stay as they were: they still match each other.
    if (!hudImageOn_) return false;
    if (ui_list_.commands.empty() || ui_list_.indices.empty()) {
        hudFresh_ = false;
        uiTiles_.reset();
        return false;
    }
    // A texture is known by its GL name and version; a name freed may name another later.
    uiTextureKeys_.clear();
    for (const UiDrawCommand& c : ui_list_.commands)
        uiTextureKeys_.push_back(uint64_t(textureFor(c.texture)) * 0x9e3779b97f4a7c15ull ^
                                 (c.texture ? c.texture->version : 0) * 0xc2b2ae3d27d4eb4full ^
                                 texturesDeleted_ * 0x165667b19e3779f9ull);
    uiTiles_.update(ui_list_, outW_, outH_, uiTextureKeys_);
    // Redrawing most of the HUD into its image and laying that over costs more than drawing it
    // straight: a UI that changes nearly everywhere (a fade, a new screen) is drawn so.
    if (uiTiles_.changedTiles() * 2 > uiTiles_.inkedTiles()) {
        hudFresh_ = false;
        return false;
    }
    if (hud_.w != outW_ || hud_.h != outH_) {
        makeTarget(hud_, outW_, outH_, 0, true, false);
        hudAllUnread_ = true;
        glBindTexture(GL_TEXTURE_2D, hud_.color);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        hudFresh_ = false;
    }
    const std::vector<PixelRect> rects =
        hudFresh_ ? uiTiles_.changedRects() : std::vector<PixelRect>{{0, 0, outW_, outH_}};
    if (rects.empty()) return true;  // the image shows this frame's HUD already
    // What the processor's stretch reads back of it next.
    if (!hudAllUnread_) hudUnread_.insert(hudUnread_.end(), rects.begin(), rects.end());
    if (hudUnread_.size() > 64) hudAllUnread_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, hud_.fbo);
    beginUi();
    glClearColor(0, 0, 0, 0);
    for (const PixelRect& r : rects) {
        glScissor(r.x, glBottom(r), r.w, r.h);
        glClear(GL_COLOR_BUFFER_BIT);
        drawUiCommands(&r);
    }
    endUi();
    hudFresh_ = true;
    return true;
}

void GlRenderer::drawRects(GlProgram& p, const std::vector<PixelRect>& rects) {
    if (rects.empty()) return;
    rectVertices_.clear();
    for (const PixelRect& r : rects) {
        const float x0 = float(r.x), x1 = float(r.x + r.w);
        const float y0 = float(glBottom(r)), y1 = float(glBottom(r) + r.h);
        for (float v : {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1}) rectVertices_.push_back(v);
    }
    p.use();
    glUniform2f(p.loc("uOut"), float(outW_), float(outH_));
    glBindVertexArray(rectsVao_);
    glBindBuffer(GL_ARRAY_BUFFER, rectsVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(rectVertices_.size() * sizeof(float)),
                 rectVertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(rectVertices_.size() / 2));
}

bool GlRenderer::stretchScene(GLuint sceneTexture, bool underHud) {
    GlProgram* bare = lazy(upscale_);
    GlProgram* under = underHud ? lazy(hudOverScene_) : nullptr;
    if (!bare || (underHud && !under)) return false;
    if (underHud) {
        uiTiles_.runs(inkedRuns_, bareRuns_);
    } else {
        inkedRuns_.clear();
        bareRuns_.assign(1, PixelRect{0, 0, outW_, outH_});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen_ ? output_.fbo : 0);
    glViewport(0, 0, outW_, outH_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, hud_.color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    drawRects(*bare, bareRuns_);  // like the blit, not one of the scene's draws
    if (under) drawRects(*under, inkedRuns_);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    litCurrent_ = nullptr;
    return true;
}

void GlRenderer::readHudImage() {
    const size_t bytes = size_t(outW_) * size_t(outH_) * 4;
    if (hudBytes_.size() != bytes) {
        hudBytes_.resize(bytes);
        hudAllUnread_ = true;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, hud_.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (hudAllUnread_) {
        glReadPixels(0, 0, outW_, outH_, GL_RGBA, GL_UNSIGNED_BYTE, hudBytes_.data());
    } else {
        // Each part (tiles, inside the image) read into its place in the whole image.
        glPixelStorei(GL_PACK_ROW_LENGTH, outW_);
        for (const PixelRect& r : hudUnread_) {
            const int y = glBottom(r);
            glReadPixels(r.x, y, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE,
                         hudBytes_.data() + (size_t(y) * size_t(outW_) + size_t(r.x)) * 4);
        }
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    }
    hudUnread_.clear();
    hudAllUnread_ = false;
}

bool GlRenderer::stretchSceneOnCpu(GLuint from, bool underHud) {
    if (scene_.w <= 0 || scene_.h <= 0) return false;
    compose_.prepare(scene_.w, scene_.h, outW_, outH_);
    sceneBytes_.resize(size_t(scene_.w) * size_t(scene_.h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, scene_.w, scene_.h, GL_RGBA, GL_UNSIGNED_BYTE, sceneBytes_.data());
    if (underHud) readHudImage();
    composedBytes_.resize(size_t(outW_) * size_t(outH_) * 4);
    // Off-screen, the picture goes into the output's texture as it is. A window's goes through
    // a texture of its own, kept top row first in blue-green-red order: a window's picture is
    // stored so, and a software rasteriser then copies it across instead of drawing it again.
    const bool window = !offscreen_;
    StretchLayout layout;
    layout.reversedRows = layout.bgra = window;
    compose_.run(sceneBytes_.data(), underHud ? hudBytes_.data() : nullptr, composedBytes_.data(),
                 cpuThreads_, layout);
    Target& into = window ? composed_ : output_;
    glActiveTexture(GL_TEXTURE0);
    litCurrent_ = nullptr;  // the lit programs' textures are bound again before their next draw
    if (!into.textures || into.w != outW_ || into.h != outH_) {
        makeTarget(into, outW_, outH_, 0, true, false);
        if (window) {
            // An unsized format, so the texture is stored in the order it is given.
            glBindTexture(GL_TEXTURE_2D, into.color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, outW_, outH_, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         nullptr);
        }
    }
    glBindTexture(GL_TEXTURE_2D, into.color);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, outW_, outH_, window ? GL_BGRA : GL_RGBA,
                    GL_UNSIGNED_BYTE, composedBytes_.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    if (window) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, composed_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Its rows upside down again on the way.
        glBlitFramebuffer(0, outH_, outW_, 0, 0, 0, outW_, outH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    return true;
}

bool GlRenderer::layHud() {
    // The plain stretch's program draws the image as it is: one texture at the output's uv.
    GlProgram* over = lazy(upscale_);
    if (!over) return false;
    uiTiles_.runs(inkedRuns_, bareRuns_);
    glViewport(0, 0, outW_, outH_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the image's colour is multiplied already
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, hud_.color);
    drawRects(*over, inkedRuns_);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    litCurrent_ = nullptr;
    return true;
}

bool GlRenderer::readPixels(std::vector<uint8_t>& rgba) {
    if (outW_ <= 0 || outH_ <= 0) return false;
    try {
        rgba.resize(size_t(outW_) * size_t(outH_) * 4);
    } catch (const std::bad_alloc&) {
        logError("render", "screenshot: not enough memory to read back a " + std::to_string(outW_) +
                               "x" + std::to_string(outH_) + " picture");
        return false;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen_ ? output_.fbo : 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, outW_, outH_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's first row is the bottom one.
    const size_t row = size_t(outW_) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < outH_ / 2; ++y) {
        uint8_t* a = &rgba[size_t(y) * row];
        uint8_t* b = &rgba[size_t(outH_ - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
