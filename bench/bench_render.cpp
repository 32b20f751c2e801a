// Renderer figures, off-screen through EGL (llvmpipe here):
//  render_frame_ms          one 1280x720 frame of 300 objects with the sun shadow, sky and a HUD
//  render_vs_bare_gl_ratio  that frame against a minimal GL loop drawing the same triangles
//                           (shadow pass, lit pass, HUD quads, same target), interleaved
//  startup_first_frame_ms   in process, from creating the GL context to the first finished
//                           frame of the demo scene (renderer, shaders, scene build, uploads)

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "bench/figures.h"
#include "engine/core/engine.h"
#include "engine/platform/egl_offscreen.h"
#include "engine/platform/gl_program.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/raster_policy.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_world.h"
#include "engine/render/textures.h"
#include "scenes/demo_scene.h"
#include "scenes/game_content.h"
#include "scenes/register_scenes.h"

namespace {

using engine::Vec3;
using engine::Vec4;
using Clock = std::chrono::steady_clock;

// Draws one generated scene through the engine's renderer and through a small hand-written GL
// path, and times the start of the demo scene separately. Rig owns the context and the engine and
// renders a few frames before timing. BareGl then copies meshes, transforms, camera and sun out of
// the loaded scene, so it must be set up after Rig and does not follow later scene changes. Both
// draw in the same GL context, and each timed frame ends in glFinish, so the clock covers finished
// rendering and not just queued commands.
constexpr int kW = 1280, kH = 720;
// Used by the engine in all three figures. BareGl takes its sample count, shadow map size and
// shadow distance from the same preset, so the two sides do comparable work.
constexpr int kQuality = 3;

// 300 objects on a ground plane in front of the camera, the sun with shadows, a day sky.
void buildBenchScene(engine::Scene& s) {
    // Contains what BareGl::init reads without a null check: a sun and a main camera. Keep both
    // when changing the scene.
    auto& world = s.service<engine::RenderWorld>();
    world.settings.skybox = engine::Material::make("day", Vec4(1), engine::Material::Shading::Sky);
    world.settings.fog = true;
    auto& sun = s.CreateGameObject("Sun");
    sun.transform().setEulerAngles({45, 30, 0});
    auto& l = sun.AddComponent<engine::Light>();
    l.type = engine::Light::Type::Directional;
    l.shadows = true;
    auto& cam = s.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 6, -12});
    cam.transform().lookAt({0, 0, 25});
    cam.AddComponent<engine::Camera>();
    auto grass = engine::Material::make("grass");
    grass->setMainTexture(engine::textures::grass());
    auto& ground = s.CreateGameObject("Ground");
    ground.AddComponent<engine::MeshRenderer>(engine::mesh_kit::plane(200, 200, 8, 20), grass);
    const engine::MeshPtr meshes[3] = {engine::mesh_kit::box({1.5f, 2, 1.5f}),
                                       engine::mesh_kit::cylinder(0.7f, 3, 16),
                                       engine::mesh_kit::sphere(1, 16, 10)};
    engine::MaterialPtr mats[6];
    for (int i = 0; i < 6; ++i)
        mats[i] = engine::Material::make("m" + std::to_string(i),
                                         {0.3f + 0.1f * float(i), 0.5f, 0.9f - 0.1f * float(i), 1});
    // With the ground plane this makes 300 renderers. Objects stand 20 to a row, 3 m apart in x
    // and 4 m in z: object 47 is column 7 of row 2, at (-7.5, 1, 8), turned by 299 degrees. Mesh
    // and material both follow from i % 6, so there are only six different pairs and many copies
    // of each.
    for (int i = 0; i < 299; ++i) {
        auto& g = s.CreateGameObject("Object " + std::to_string(i));
        g.transform().setPosition({float(i % 20) * 3.0f - 28.5f, 1.0f, float(i / 20) * 4.0f});
        g.transform().setEulerAngles({0, float(i * 37 % 360), 0});
        g.AddComponent<engine::MeshRenderer>(meshes[i % 3], mats[i % 6]);
    }
}

// A HUD of 40 rounded-looking buttons (textured quads) along the edges.
void hudList(engine::Vec2 size, engine::UiDrawList& out) {
    // Made on the first call and kept, so building the HUD again does not create the texture
    // again.
    static const auto tex = engine::textures::softDot(64);
    // The list may already hold other geometry, so the command starts at the current index count
    // and each quad counts from the current vertex count. On an empty list, button 1 gets the
    // indices 4, 5, 6, 4, 6, 7.
    const uint32_t first = uint32_t(out.indices.size());
    for (int i = 0; i < 40; ++i) {
        // At 1280 wide the buttons are 64 pixels apart and 56 wide, the first at x = 8. The first
        // 20 go along the top and the rest along the bottom, starting 72 pixels above the edge.
        const float x = float(i % 20) * (size.x / 20) + 8, y = i < 20 ? 8.0f : size.y - 72;
        const uint32_t b = uint32_t(out.vertices.size());
        const Vec4 c{1, 1, 1, 0.8f};
        out.vertices.push_back({{x, y}, {0, 0}, c});
        out.vertices.push_back({{x + 56, y}, {1, 0}, c});
        out.vertices.push_back({{x + 56, y + 56}, {1, 1}, c});
        out.vertices.push_back({{x, y + 56}, {0, 1}, c});
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(b + k);
    }
    // One command covers all 40 quads (240 indices), since they share a texture.
    out.commands.push_back({tex, first, uint32_t(out.indices.size()) - first});
}

// The same triangles through the least GL that draws them: shadow depth pass, one lit
// program (sun, shadow, texture), the HUD quads, into the same kind of target.
class BareGl {
public:
    // Needs a current GL context and a loaded scene with a main camera and a sun. Matrices and
    // colours are copied once, so frame spends no time on scene traversal. Returns false if a
    // program does not build or GL has recorded an error.
    bool init(engine::RenderWorld& world, const engine::QualityPreset& q) {
        const char* vs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel; uniform mat4 uViewProj; uniform mat4 uShadowVP;
out vec3 vN; out vec2 vUv; out vec4 vS;
void main() { vec4 w = uModel * vec4(aPos, 1.0); vN = mat3(uModel) * aNormal; vUv = aUv;
  vS = uShadowVP * w; gl_Position = uViewProj * w; })";
        // Shadow coordinates go from -1..1 to 0..1 before the lookup, and 0.0015 is taken off the
        // depth so that a surface does not shadow itself through rounding. Light is 0.4 everywhere
        // plus the sun's share, which the shadow result scales.
        const char* fs = R"(#version 330 core
in vec3 vN; in vec2 vUv; in vec4 vS;
uniform vec4 uColor; uniform vec3 uSun; uniform sampler2D uTex; uniform sampler2DShadow uShadow;
out vec4 o;
void main() { vec3 p = vS.xyz / vS.w * 0.5 + 0.5; float s = texture(uShadow, vec3(p.xy, p.z - 0.0015));
  o = vec4(uColor.rgb * texture(uTex, vUv).rgb * (0.4 + max(dot(normalize(vN), uSun), 0.0) * s), 1.0); })";
        const char* dvs =
            "#version 330 core\nlayout(location = 0) in vec3 aPos; uniform mat4 uMVP;\n"
            "void main() { gl_Position = uMVP * vec4(aPos, 1.0); }";
        // The shadow pass writes depth alone, which GL does without any fragment output.
        const char* dfs = "#version 330 core\nvoid main() {}";
        // Turns HUD pixels with y downwards into clip space: (8, 8) becomes about (-0.988, 0.978).
        // 640 and 360 are half of kW and kH and must change with them.
        const char* uvs =
            "#version 330 core\nlayout(location = 0) in vec2 aPos; layout(location = 1) in vec2 "
            "aUv;\n"
            "out vec2 vUv; void main() { vUv = aUv; gl_Position = vec4(aPos.x / 640.0 - 1.0, 1.0 - "
            "aPos.y / 360.0, 0.0, 1.0); }";
        const char* ufs =
            "#version 330 core\nin vec2 vUv; uniform sampler2D uTex; out vec4 o; void main() { o = "
            "texture(uTex, vUv); }";
        if (!lit_.build("bare lit", vs, fs) || !depth_.build("bare depth", dvs, dfs) ||
            !ui_.build("bare ui", uvs, ufs))
            return false;
        samples_ = q.msaaSamples;
        shadowSize_ = q.shadowResolution;
        // One entry per renderer, so the object count matches the engine's, while mesh uploads
        // shared geometry once.
        for (engine::MeshRenderer* r : world.renderers()) {
            Obj o;
            o.mesh = mesh(*r->mesh);
            o.model = r->transform().localToWorldMatrix();
            o.color = r->material->color();
            o.textured = r->material->mainTexture() != nullptr;
            objs_.push_back(o);
        }
        // Framebuffers: multisampled colour + depth, a resolve target, the shadow map.
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        GLuint rb[2];
        glGenRenderbuffers(2, rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, kW, kH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, kW, kH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
        // Multisampled storage has to be resolved before it can serve as an ordinary image, so
        // this second framebuffer has a single sample and receives the blit and the HUD.
        glGenFramebuffers(1, &out_);
        glBindFramebuffer(GL_FRAMEBUFFER, out_);
        GLuint orb;
        glGenRenderbuffers(1, &orb);
        glBindRenderbuffer(GL_RENDERBUFFER, orb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, orb);
        glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        // Only level 0 exists. GL's default minifying filter expects mipmaps, and the texture
        // would count as incomplete with it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Makes a lookup return the result of the depth comparison instead of the stored depth,
        // which sampler2DShadow requires.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        // The shadow framebuffer has no colour image to write to.
        glDrawBuffer(GL_NONE);
        // One grass-like texture for the textured objects, the dot for the HUD.
        tex_ = texture(*engine::textures::grass());
        dot_ = texture(*engine::textures::softDot(64));
        engine::UiDrawList hud;
        // Built once for the fixed output size and kept in static buffers, so frame only draws it.
        hudList({float(kW), float(kH)}, hud);
        glGenVertexArrays(1, &uiVao_);
        glBindVertexArray(uiVao_);
        GLuint b[2];
        glGenBuffers(2, b);
        glBindBuffer(GL_ARRAY_BUFFER, b[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(hud.vertices.size() * sizeof(engine::UiVertex)),
                     hud.vertices.data(), GL_STATIC_DRAW);
        // The bound vertex array records this index buffer binding, so uiVao_ has to be bound
        // before this and unbound only afterwards.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(hud.indices.size() * 4),
                     hud.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(engine::UiVertex), nullptr);
        glEnableVertexAttribArray(1);
        // The uv follows the two position floats, at byte 8. The colour in the vertex is not
        // passed on, as the HUD shader does not use it.
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(engine::UiVertex),
                              reinterpret_cast<void*>(8));
        uiCount_ = GLsizei(hud.indices.size());
        glBindVertexArray(0);

        engine::Camera* cam = world.mainCamera();
        viewProj_ = cam->projectionMatrix(float(kW) / float(kH)) * cam->viewMatrix();
        const Vec3 dir = glm::normalize(world.sun()->direction());
        // The light's direction points away from the sun, while the shader's dot product needs the
        // vector towards it.
        sunDir_ = -dir;
        // The shadow box is centred half the shadow distance ahead of the camera and is as wide as
        // that distance. With a distance of 100, r is 50, the light's eye sits 150 m back along
        // its ray and the depth range ends at 300, so the centre lies midway.
        const float r = q.shadowDistance * 0.5f;
        const Vec3 centre = cam->transform().position() + cam->transform().forward() * r;
        const engine::Mat4 rigid = glm::translate(engine::Mat4(1), centre - dir * (r * 3)) *
                                   glm::mat4_cast(engine::lookRotation(dir));
        // glm's ortho looks down -Z, while the light's rotation points +Z along the sun's rays.
        // The scale by -1 in z turns one into the other; without it the scene would lie behind the
        // light.
        shadowVP_ = glm::ortho(-r, r, -r, r, 0.1f, r * 6) *
                    glm::scale(engine::Mat4(1), Vec3(1, 1, -1)) * glm::inverse(rigid);
        // Errors stay recorded until read, so this one check also catches a failure from an
        // earlier call above.
        return glGetError() == GL_NO_ERROR;
    }

    // Runs in a fixed order: shadow depth, lit objects into the multisampled target, resolve, then
    // the HUD. The lit pass reads the map that the first pass has just written. The caller must
    // follow with glFinish for the time to mean anything.
    void frame() {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glEnable(GL_DEPTH_TEST);
        glClear(GL_DEPTH_BUFFER_BIT);
        depth_.use();
        // One draw call per object with no sorting, culling or instancing, which is the plain
        // baseline the engine is measured against.
        for (const Obj& o : objs_) {
            const engine::Mat4 mvp = shadowVP_ * o.model;
            glUniformMatrix4fv(depth_.loc("uMVP"), 1, GL_FALSE, glm::value_ptr(mvp));
            glBindVertexArray(o.mesh.vao);
            glDrawElements(GL_TRIANGLES, o.mesh.count, GL_UNSIGNED_INT, nullptr);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, kW, kH);
        // The background is just the clear colour; there is no sky pass on this side.
        glClearColor(0.5f, 0.7f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_CULL_FACE);
        // Triangles that run clockwise on screen count as front faces, the reverse of GL's
        // default. With the default, culling would remove the sides facing the camera.
        glFrontFace(GL_CW);
        lit_.use();
        glUniformMatrix4fv(lit_.loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
        glUniformMatrix4fv(lit_.loc("uShadowVP"), 1, GL_FALSE, glm::value_ptr(shadowVP_));
        glUniform3fv(lit_.loc("uSun"), 1, glm::value_ptr(sunDir_));
        // The two samplers have different types, and GL refuses to draw when such samplers share a
        // unit. Both would start out at unit 0, so they are set apart here.
        glUniform1i(lit_.loc("uTex"), 0);
        glUniform1i(lit_.loc("uShadow"), 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        // Back to unit 0, because the loop below and the HUD bind their textures without choosing
        // a unit.
        glActiveTexture(GL_TEXTURE0);
        for (const Obj& o : objs_) {
            // The lit program samples uTex for every object, so untextured ones get the dot bound
            // in its place.
            glBindTexture(GL_TEXTURE_2D, o.textured ? tex_ : dot_);
            glUniformMatrix4fv(lit_.loc("uModel"), 1, GL_FALSE, glm::value_ptr(o.model));
            glUniform4fv(lit_.loc("uColor"), 1, glm::value_ptr(o.color));
            glBindVertexArray(o.mesh.vao);
            glDrawElements(GL_TRIANGLES, o.mesh.count, GL_UNSIGNED_INT, nullptr);
        }
        glDisable(GL_CULL_FACE);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out_);
        // Resolves the samples. A multisampled blit needs source and destination rectangles of the
        // same size, so both targets must keep kW by kH.
        glBlitFramebuffer(0, 0, kW, kH, 0, 0, kW, kH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, out_);
        // The output framebuffer has no depth buffer, and the HUD is meant to lie over the scene
        // in list order.
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        ui_.use();
        glBindTexture(GL_TEXTURE_2D, dot_);
        glBindVertexArray(uiVao_);
        glDrawElements(GL_TRIANGLES, uiCount_, GL_UNSIGNED_INT, nullptr);
        // The start of frame does not turn blending off, so left on it would carry into the next
        // frame's opaque objects.
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

private:
    // Only the vertex array and index count are kept, since the array itself refers to the buffers
    // it draws from.
    struct Gpu {
        GLuint vao = 0;
        GLsizei count = 0;
    };
    struct Obj {
        Gpu mesh;
        engine::Mat4 model;
        Vec4 color;
        bool textured;
    };
    // Meshes are recognised by address, so they must stay alive while init runs. The search is
    // linear, which is fine for this scene's four meshes: the plane, box, cylinder and sphere.
    Gpu mesh(const engine::Mesh& m) {
        for (auto& [ptr, g] : cache_)
            if (ptr == &m) return g;
        // Interleaves position, normal and uv into 8 floats, hence the 32-byte stride and the
        // offsets 0, 12 and 24 below. The loop counts positions, so normals and uvs must have at
        // least as many entries.
        std::vector<float> v;
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const float f[8] = {m.positions[i].x, m.positions[i].y, m.positions[i].z,
                                m.normals[i].x,   m.normals[i].y,   m.normals[i].z,
                                m.uvs[i].x,       m.uvs[i].y};
            v.insert(v.end(), f, f + 8);
        }
        Gpu g;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        GLuint b[2];
        glGenBuffers(2, b);
        glBindBuffer(GL_ARRAY_BUFFER, b[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * 4), v.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * 4), m.indices.data(),
                     GL_STATIC_DRAW);
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
        glBindVertexArray(0);
        g.count = GLsizei(m.indices.size());
        cache_.push_back({&m, g});
        return g;
    }
    // Expects four bytes per pixel. Mipmaps are generated after the upload because they are
    // computed from level 0, and the trilinear filter needs them.
    static GLuint texture(const engine::Texture& t) {
        GLuint id;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t.pixels().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        return id;
    }
    engine::GlProgram lit_, depth_, ui_;
    std::vector<std::pair<const engine::Mesh*, Gpu>> cache_;
    std::vector<Obj> objs_;
    GLuint fbo_ = 0, out_ = 0, shadowFbo_ = 0, shadowTex_ = 0, tex_ = 0, dot_ = 0, uiVao_ = 0;
    GLsizei uiCount_ = 0;
    int samples_ = 0, shadowSize_ = 0;
    engine::Mat4 viewProj_{1}, shadowVP_{1};
    Vec3 sunDir_{0, 1, 0};
};

// The engine with the 300-object scene and the GL renderer, off-screen at 1280x720.
struct Rig {
    // Declared first and so destroyed last: the engine and its renderer still have a GL context
    // while they are torn down.
    engine::EglOffscreen ctx;
    std::unique_ptr<engine::Engine> eng;
    // Not owned. The engine owns the renderer after setRenderer, so this is valid only as long as
    // eng keeps it.
    engine::GlRenderer* gl = nullptr;
    std::string error;
    // On failure returns false with the reason in error, which the benchmarks pass on as their
    // skip message. The comma expressions set the message and return false in one statement.
    bool make() {
        if (!ctx.create(error)) return false;
        eng = std::make_unique<engine::Engine>();
        if (!bench::useShippedQualityPresets(*eng)) return error = "no quality presets", false;
        eng->service<engine::QualitySettings>().setLevel(kQuality);
        auto r = engine::makeGlRenderer();
        if (!r->ok()) return error = "renderer programs failed", false;
        r->setOffscreenOutput(kW, kH);
        // Has to be read before the move below, which leaves r empty.
        gl = r.get();
        eng->setRenderer(std::move(r));
        eng->scenes().registerScene("Bench", buildBenchScene);
        eng->loadFirstScene("Bench");
        // Set after loading, because the RenderWorld belongs to the scene that was just loaded.
        eng->scene().service<engine::RenderWorld>().overlay = hudList;
        // Warm up: uploads and the driver's first-use compiles happen before timing.
        for (int i = 0; i < 3; ++i) renderOnce();
        return true;
    }
    // Calls the renderer directly instead of Engine::frame, so no simulation or component updates
    // are in the time.
    void renderOnce() {
        gl->render(eng->scene());
        glFinish();
    }
};

void render_frame_ms(benchmark::State& state) {
    Rig rig;
    if (!rig.make()) return state.SkipWithError(rig.error.c_str());
    for (auto _ : state) rig.renderOnce();
    // Holds the figures of the last frame drawn. A renderer that quietly drew nothing would
    // otherwise give a splendid time.
    const auto& st = rig.gl->stats();
    // Copies of one mesh and material are drawn instanced: the triangles tell it all drew.
    if (st.drawCalls < 1 || st.triangles < 10000) state.SkipWithError("scene did not draw");
    state.counters["draws"] = st.drawCalls;
}
BENCHMARK(render_frame_ms)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void render_vs_bare_gl_ratio(benchmark::State& state) {
    Rig rig;
    if (!rig.make()) return state.SkipWithError(rig.error.c_str());
    // Declared after rig, so its GL programs are destroyed while the context still exists.
    BareGl bare;
    if (!bare.init(rig.eng->scene().service<engine::RenderWorld>(),
                   rig.eng->service<engine::QualitySettings>().current()))
        return state.SkipWithError("bare GL setup failed");
    // As many untimed frames as Rig::make renders, so neither side pays for first-use work inside
    // the loop.
    for (int i = 0; i < 3; ++i) bare.frame(), glFinish();
    double engineSeconds = 0, bareSeconds = 0;
    // Alternating the two within one iteration spreads changes in machine load over both.
    // renderOnce ends in glFinish, so no engine work is left over to be counted as bare time.
    for (auto _ : state) {
        auto t0 = Clock::now();
        rig.renderOnce();
        auto t1 = Clock::now();
        bare.frame();
        glFinish();
        auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    if (bareSeconds <= 0) return state.SkipWithError("no bare frames timed");
    // Total time over total time, so 1.2 s against 0.8 s gives 1.5, and a value below 1 means the
    // engine was faster.
    state.counters["render_vs_bare_gl_ratio"] = engineSeconds / bareSeconds;
}
BENCHMARK(render_vs_bare_gl_ratio)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Each iteration builds a new context, engine and scene, so nothing uploaded by one is reused by
// the next. The clock is read before the scope ends, which leaves teardown out of the figure.
void startup_first_frame_ms(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine::EglOffscreen ctx;
        std::string error;
        if (!ctx.create(error)) return state.SkipWithError(error.c_str());
        {
            engine::Engine eng;
            auto r = engine::makeGlRenderer();
            if (!r->ok()) return state.SkipWithError("renderer programs failed");
            r->setOffscreenOutput(kW, kH);
            engine::GlRenderer* gl = r.get();
            eng.setRenderer(std::move(r));
            game::GameContent content;
            game::registerScenes(eng, content);
            if (!bench::useShippedQualityPresets(eng)) return state.SkipWithError("no presets");
            eng.service<engine::QualitySettings>().setLevel(kQuality);
            if (!bench::useShippedParticles(eng)) return state.SkipWithError("no particles");
            eng.loadFirstScene(game::kDemoScene);
            gl->prepare(eng.scene());
            eng.frame(1.0 / 60);
            // frame may return with GL work still queued; waiting here makes the time that of a
            // finished picture.
            glFinish();
            const auto t1 = Clock::now();
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
            // Checked after the second clock reading, so the test itself costs nothing in the
            // figure.
            if (gl->stats().triangles < 1000) return state.SkipWithError("demo scene did not draw");
        }
    }
}
// The count is fixed at three because each iteration is a whole start-up. Manual time is needed
// for the value set in the loop to be the one reported.
BENCHMARK(startup_first_frame_ms)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int c, char** v) {
    return bench::runFigures(c, v);
}
