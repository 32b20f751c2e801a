#include "engine/platform/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/freed_memory.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/projector.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_world.h"

namespace engine {

GlRenderer::GlRenderer() {
    // The plain lit program and the HUD's must build; the rest are made as scenes need them.
    ok_ = lit_.program(lit_.key(0, false)).id() != 0 && hud_.ok();
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    glUseProgram(0);
}

GlRenderer::~GlRenderer() {
    scene_.free();
    resolve_.free();
    output_.free();
}

void GlRenderer::setWindowOutput(int w, int h) {
    offscreen_ = false;
    outW_ = std::max(1, w);
    outH_ = std::max(1, h);
    output_.free();
    still_.invalidate();
}

void GlRenderer::setOffscreenOutput(int w, int h) {
    offscreen_ = true;
    outW_ = std::max(1, w);
    outH_ = std::max(1, h);
    if (output_.w != outW_ || output_.h != outH_) output_.make(outW_, outH_, 0, true, false);
    still_.invalidate();
}

void GlRenderer::ensureTargets(const QualitySettings& quality) {
    const QualityPreset& q = quality.current();
    if (qualitySeen_ != &quality || qualityVersion_ != quality.version()) {
        renderScale_.reset(q.renderScale);
        resources_.applyMipFilter(q.trilinear);
        // Another engine's settings may carry the same version with other values.
        if (qualitySeen_ != &quality) still_.invalidate();
    }
    const float scale = renderScale_.scale(q.renderScale);
    const int w = std::max(1, int(std::lround(float(outW_) * scale)));
    const int h = std::max(1, int(std::lround(float(outH_) * scale)));
    const int samples = std::min(q.msaaSamples, maxSamples_);
    // Without multisampling the scene target is textures already, and serves post passes.
    const bool tex = samples == 0;
    if (scene_.w != w || scene_.h != h || scene_.samples != samples || scene_.textures != tex)
        scene_.make(w, h, samples, tex);
    if (samples > 0 && (resolve_.w != w || resolve_.h != h)) resolve_.make(w, h, 0, true);
    if (samples == 0 && resolve_.fbo) resolve_.free();
    shadow_.resize(q.shadowResolution);
    qualitySeen_ = &quality;
    qualityVersion_ = quality.version();
}

void GlRenderer::prepare(Scene& scene) {
    // What the passes take from the quality this frame is drawn at.
    const QualityPreset& q = scene.engine().service<QualitySettings>().current();
    batches_.drawDistance = q.drawDistance;
    batches_.detailScale = q.detailScale;
    batches_.lodScale = q.lodScale;
    lit_.setPixelLamps(q.pixelLamps);
    resources_.setTrilinear(q.trilinear);
    auto* world = scene.findService<RenderWorld>();
    if (!world) return;
    // The variants this scene's materials need under its current fog, shadow, projector and
    // lamps, before the first frame; the same with the lamps the other way round in the next
    // frames, one a frame, so headlights switched on later never compile mid-drive.
    Light* sun = world->sun();
    GlLitPass::CameraUniforms& cu = lit_.uniforms();
    cu.shadow = q.shadowResolution > 0 && q.shadowDistance > 0 && sun && sun->shadows;
    cu.fog = world->settings.fog;
    cu.projector = false;
    for (Projector* p : world->projectors())
        cu.projector = cu.projector || (p->material && p->material->mainTexture());
    bool modes[3] = {false, false, false}, instanced[3] = {false, false, false};
    std::unordered_map<const void*, std::unordered_map<const void*, size_t>> copies;
    const std::vector<MeshRenderer*> fresh = world->takeNewRenderers();
    // A scene (or a level) coming in lets go of what the one before it held first, so the two
    // are never held at once.
    if (!fresh.empty()) resources_.collectGarbage();
    for (MeshRenderer* r : fresh) {
        GlMesh* g = resources_.meshFor(r->mesh);
        for (const MeshLod& l : r->lods) resources_.meshFor(l.mesh);
        if (!r->material) continue;
        for (const char* n : {"_MainTex", "_Tex1", "_Tex2"})
            resources_.textureFor(r->material->getTexture(n));
        const int mode = GlLitPass::modeOf(*r->material);
        modes[mode] = true;
        if (g && g->clusters.empty() && !r->material->transparent &&
            ++copies[r->mesh.get()][r->material.get()] >= kMinInstancedCopies)
            instanced[mode] = true;
    }
    // The copies these uploads let go of, a whole level's ground at once, go back to the system.
    freed_memory::returnToSystem();
    // The other programs the scene will draw with, before its first frame too.
    if (cu.shadow) shadow_.prepare(instanced[0] || instanced[2]);
    sky_.prepare(world->settings);
    if (!world->particleSystems().empty()) particles_.prepare();
    stretch_.prepare();
    for (Camera* c : world->camerasInDepthOrder())
        if (c->postProcess) post_.prepare();
    bool lampsOn = false;
    for (Light* l : world->lights())
        lampsOn = lampsOn || (l->type != Light::Type::Directional && l->intensity > 0);
    for (int m = 0; m < 3; ++m)
        for (bool inst : {false, true}) {
            if (!modes[m] || (inst && !instanced[m])) continue;
            lit_.program(lit_.key(m, lampsOn, inst));
            const int other = lit_.key(m, !lampsOn, inst);
            if (!lit_.built(other)) lit_.buildLater(other, false);
        }
}

void GlRenderer::render(Scene& scene) {
    stats_ = Stats{};
    drawn_ = false;
    if (!ok_ || outW_ <= 0) return;
    if (++frames_ % 600 == 0) resources_.collectGarbage();
    if (threadHolder_) threadHolder_->update();
    const QualitySettings& quality = scene.engine().service<QualitySettings>();
    ensureTargets(quality);
    prepare(scene);

    // A frame that would draw the picture already shown leaves it there.
    auto* world = scene.findService<RenderWorld>();
    hud_.build(scene, outW_, outH_);
    if (still_.unchanged(world, hud_.list(), outW_, outH_, scene_.w, scene_.h, quality.version()) &&
        !lit_.buildsPending())
        return;
    drawn_ = true;
    // The HUD comes from its own image where that is up to date: a frame then draws again only
    // the HUD's parts that changed, and lays the image over in the pass that stretches the scene.
    // Drawn first, those parts are rasterised while the 3D scene is still being submitted.
    const bool hudImage = hud_.updateImage(resources_, stats_);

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
        Camera* reference = nullptr;
        if (!cams.empty())
            reference = world->mainCamera() && world->mainCamera()->enabled() ? world->mainCamera()
                                                                              : cams.back();
        shadow_.render(*world, reference, quality.current().shadowDistance, batches_, resources_,
                       stats_);
        for (Camera* c : cams) camera_.draw(*world, *c, scene_, resolve_, stats_);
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
        if (stretchOnCpu_ && stretch_.onCpu(src, scene_, hudImage, hud_, !offscreen_, output_,
                                            outW_, outH_, stretchThreads_))
            stretched = true, hudDrawn = hudImage;
        else if (hudImage && stretch_.onGl(srcTexture, true, hud_, out, outW_, outH_))
            stretched = hudDrawn = true;
        else
            stretched = stretch_.onGl(srcTexture, false, hud_, out, outW_, outH_);
    }
    if (!stretched) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out);
        glBlitFramebuffer(0, 0, scene_.w, scene_.h, 0, 0, outW_, outH_, GL_COLOR_BUFFER_BIT,
                          sameSize ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, out);
    if (!hudDrawn && !(hudImage && hud_.lay(stretch_.plain()))) hud_.draw(resources_, stats_);
    lit_.buildOneLater();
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
