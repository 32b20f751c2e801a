// Off-screen frames of a tiny scene through the GL renderer: the sky above, the ground below
// and a red box in the middle must come out where they belong, at every quality level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/ui_draw_list.h"
#include "engine/platform/gl_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/projector.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_world.h"
#include "engine/render/skyboxes.h"
#include "engine/render/textures.h"
#include "tests/support/offscreen_gl_suite.h"
#include "tests/support/ui_quad.h"

namespace {

using engine::Vec3;
using engine::Vec4;

constexpr int kW = 160, kH = 120;

struct Rgb {
    int r, g, b;
};

class RenderSmoke : public testing_support::OffscreenGlSuite {
protected:
    void SetUp() override {
        startScene(kW, kH, "Tiny", [](engine::Scene& s) { buildTiny(s); });
    }

    // Sky, a green ground plane, a red box 5 m in front of a camera 1 m up, and the sun.
    static void buildTiny(engine::Scene& s) {
        auto& world = s.service<engine::RenderWorld>();
        world.settings.skybox =
            engine::Material::make("day", Vec4(1), engine::Material::Shading::Sky);
        auto& cam = s.CreateGameObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 1, -5});
        cam.AddComponent<engine::Camera>();
        auto& sun = s.CreateGameObject("Sun");
        sun.transform().setEulerAngles({50, 30, 0});
        auto& l = sun.AddComponent<engine::Light>();
        l.type = engine::Light::Type::Directional;
        l.shadows = true;
        auto& ground = s.CreateGameObject("Ground");
        ground.AddComponent<engine::MeshRenderer>(
            engine::mesh_kit::plane(200, 200),
            engine::Material::make("grass", {0.2f, 0.6f, 0.15f, 1}));
        auto& box = s.CreateGameObject("Box");
        box.transform().setPosition({0, 1, 0});
        box.AddComponent<engine::MeshRenderer>(
            engine::mesh_kit::box(Vec3(1.2f)),
            engine::Material::make("red", {0.9f, 0.05f, 0.05f, 1}));
    }

    std::vector<uint8_t> frame() {
        eng_.frame(1.0 / 60);
        std::vector<uint8_t> px;
        EXPECT_TRUE(gl_->readPixels(px));
        return px;
    }
    static Rgb at(const std::vector<uint8_t>& px, int x, int y) {
        const uint8_t* p = &px[(size_t(y) * kW + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static void expectSky(Rgb c) {
        EXPECT_GT(c.b, c.r) << "sky " << c.r << "," << c.g << "," << c.b;
        EXPECT_GT(c.b, 100);
    }
    static void expectGround(Rgb c) {
        EXPECT_GT(c.g, c.r + 20) << "ground " << c.r << "," << c.g << "," << c.b;
        EXPECT_GT(c.g, c.b + 20);
    }
    static void expectRed(Rgb c) {
        EXPECT_GT(c.r, 2 * c.g + 20) << "box " << c.r << "," << c.g << "," << c.b;
        EXPECT_GT(c.r, 2 * c.b + 20);
    }
};

TEST_F(RenderSmoke, SkyAboveGroundBelowRedBoxInTheMiddleAtEveryQuality) {
    // Level 0 renders at half scale without shadows; 5 multisamples with the largest shadow map.
    for (int level : {0, 3, 5}) {
        SCOPED_TRACE("quality " + std::to_string(level));
        quality().setLevel(level);
        const auto px = frame();
        ASSERT_EQ(px.size(), size_t(kW) * kH * 4);
        expectSky(at(px, kW / 2, 2));
        expectGround(at(px, kW / 2, kH - 3));
        expectRed(at(px, kW / 2, kH / 2));
        // Off the box at mid height is the sky's horizon, not red.
        const Rgb side = at(px, 4, kH / 2);
        EXPECT_FALSE(side.r > 2 * side.g + 20) << "red leaked to the side";
    }
}

TEST_F(RenderSmoke, SharedMaterialColourChangeShowsAndDisabledRendererVanishes) {
    auto* box = eng_.scene().Find("Box");
    ASSERT_NE(box, nullptr);
    auto* mr = box->GetComponent<engine::MeshRenderer>();
    mr->material->setColor({0.05f, 0.05f, 0.9f, 1});
    Rgb c = at(frame(), kW / 2, kH / 2);
    EXPECT_GT(c.b, 2 * c.r + 20) << c.r << "," << c.g << "," << c.b;
    box->SetActive(false);
    c = at(frame(), kW / 2, kH / 2);
    // With the box gone the middle row shows the horizon of the sky.
    EXPECT_GT(c.b, c.r);
    EXPECT_LT(std::abs(c.b - at(frame(), 4, kH / 2).b), 30);
}

// Past the quality's draw distance a thing is not drawn, unless it is a landmark, which shows
// out to the camera's far clip.
TEST_F(RenderSmoke, ALandmarkShowsPastTheDrawDistance) {
    quality().setLevel(0);
    const float beyond = quality().current().drawDistance + 100.0f;
    auto* box = eng_.scene().Find("Box");
    ASSERT_NE(box, nullptr);
    box->transform().setPosition({0, 1, beyond});
    box->transform().setLocalScale(Vec3(beyond * 0.25f));
    auto* cam = eng_.scene().Find("Main Camera")->GetComponent<engine::Camera>();
    cam->farClip = beyond * 2;
    auto* mr = box->GetComponent<engine::MeshRenderer>();
    auto differ = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    const Rgb far = at(frame(), kW / 2, kH / 2);
    box->SetActive(false);
    const Rgb none = at(frame(), kW / 2, kH / 2);
    box->SetActive(true);
    EXPECT_LT(differ(far, none), 6) << "drawn past the draw distance";
    mr->landmark = true;
    // Fogged at that distance, but there.
    EXPECT_GT(differ(at(frame(), kW / 2, kH / 2), none), 60);
}

TEST_F(RenderSmoke, MeshAndTextureReleasedAfterUploadGoOnDrawingAndSharing) {
    // The box's mesh and a red texture on a white material give their arrays up once the
    // renderer holds them (their memory too, not only their contents); the box still draws
    // frame after frame, and a second box made later with the same mesh and material draws
    // too, from the renderer's copies.
    auto* box = eng_.scene().Find("Box");
    ASSERT_NE(box, nullptr);
    auto* mr = box->GetComponent<engine::MeshRenderer>();
    auto tex = engine::Texture::make(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->setPixel(x, y, 230, 10, 10);
    tex->releaseAfterUpload = true;
    mr->material = engine::Material::make("textured", Vec4(1));
    mr->material->setMainTexture(tex);
    mr->mesh->releaseAfterUpload = true;
    box->transform().setPosition({-1.2f, 1, 0});
    auto px = frame();
    const engine::Mesh& held = *mr->mesh;
    EXPECT_EQ(held.positions.capacity() + held.normals.capacity() + held.uvs.capacity() +
                  held.colors.capacity() + held.indices.capacity(),
              0u);
    EXPECT_EQ(tex->rgba.capacity(), 0u);
    expectRed(at(px, kW / 2 - kW / 8, kH / 2));

    auto& twin = eng_.scene().CreateGameObject("Twin");
    twin.transform().setPosition({1.2f, 1, 0});
    twin.AddComponent<engine::MeshRenderer>(mr->mesh, mr->material);
    for (int i = 0; i < 3; ++i) px = frame();
    expectRed(at(px, kW / 2 - kW / 8, kH / 2));
    expectRed(at(px, kW / 2 + kW / 8, kH / 2));
}

TEST_F(RenderSmoke, AReloadedSceneIsHeldInsteadOfTheOneBeforeNotBesideIt) {
    // Each build of the scene makes its own ground and box meshes: once the new one is drawn
    // the renderer holds its meshes only, not the last scene's as well.
    frame();
    const size_t held = gl_->meshesHeld();
    ASSERT_GE(held, 2u);
    for (int i = 0; i < 3; ++i) {
        eng_.scenes().ReloadScene();
        frame();  // the load happens at the end of this frame
        expectRed(at(frame(), kW / 2, kH / 2));
        EXPECT_EQ(gl_->meshesHeld(), held) << "after reload " << i + 1;
    }
}

TEST_F(RenderSmoke, ALampLightsWhatItReachesPerPixelAndPerVertex) {
    // The sun off; a small lamp just in front of the red box, and a grey box far from it.
    eng_.scene().Find("Sun")->GetComponent<engine::Light>()->intensity = 0;
    auto& far = eng_.scene().CreateGameObject("FarBox");
    far.transform().setPosition({-3, 1, 6});
    far.AddComponent<engine::MeshRenderer>(engine::mesh_kit::box(Vec3(1.2f)),
                                           engine::Material::make("grey", {0.6f, 0.6f, 0.6f, 1}));
    auto& bulb = eng_.scene().CreateGameObject("Bulb");
    bulb.transform().setPosition({0, 1, -1.5f});
    auto& lamp = bulb.AddComponent<engine::Light>();
    lamp.type = engine::Light::Type::Point;
    lamp.color = {1, 1, 1, 1};
    lamp.intensity = 2;
    lamp.range = 3;
    // Quality 0 lights lamps per vertex, 3 per pixel.
    for (int level : {0, 3}) {
        SCOPED_TRACE("quality " + std::to_string(level));
        quality().setLevel(level);
        lamp.setEnabled(false);
        const auto dark = frame();
        lamp.setEnabled(true);
        const auto lit = frame();
        const Rgb boxDark = at(dark, kW / 2, kH / 2), boxLit = at(lit, kW / 2, kH / 2);
        EXPECT_GT(boxLit.r, boxDark.r + 60) << "the lamp in reach did not light the box";
        const int fx = kW / 2 - kW / 5, fy = kH / 2;  // the far box, left of the red one
        const Rgb farDark = at(dark, fx, fy), farLit = at(lit, fx, fy);
        EXPECT_GT(farDark.r, 0);
        EXPECT_NEAR(farLit.r, farDark.r, 3) << "lit from beyond the lamp's range";
    }
}

TEST_F(RenderSmoke, LargeGroundDrawsOnlyThePatchesInViewAndLeavesNoHoles) {
    // 64 x 64 quads, and 300 x 300 (more vertices than 16-bit indices can number): split
    // into patches; the half behind the camera and the far side beyond the draw distance are
    // left out, and what is in view is whole.
    auto* ground = eng_.scene().Find("Ground");
    ASSERT_NE(ground, nullptr);
    auto* mr = ground->GetComponent<engine::MeshRenderer>();
    eng_.scene().Find("Box")->SetActive(false);
    for (int quads : {64, 300}) {
        mr->mesh = engine::mesh_kit::plane(2000, 2000, quads);
        const auto whole = static_cast<long long>(mr->mesh->indices.size() / 3);
        for (int level : {0, 3}) {
            SCOPED_TRACE(std::to_string(quads) + " quads a side, quality " + std::to_string(level));
            quality().setLevel(level);
            const auto px = frame();
            EXPECT_GT(gl_->stats().triangles, 0);
            EXPECT_LT(gl_->stats().triangles, whole / 2);
            for (int y : {kH / 2 + 8, kH - 3})
                for (int x = 0; x < kW; x += 4) {
                    SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
                    expectGround(at(px, x, y));
                }
        }
    }
}

TEST_F(RenderSmoke, CopiesOfOneMeshAndMaterialDrawInOneCallEachAtItsPlace) {
    // Eight red boxes in a row across the view, one mesh and one material between them, and
    // one blue box of the same mesh: the copies become one draw, each drawn where it stands.
    auto& s = eng_.scene();
    s.Find("Box")->SetActive(false);
    const auto mesh = engine::mesh_kit::box(Vec3(0.5f));
    const auto red = engine::Material::make("red", {0.9f, 0.05f, 0.05f, 1});
    for (int i = 0; i < 8; ++i) {
        auto& b = s.CreateGameObject("Copy " + std::to_string(i));
        b.transform().setPosition({float(i) - 3.5f, 1, 0});
        b.transform().setLocalScale(Vec3(1, 1 + 0.1f * float(i), 1));
        b.AddComponent<engine::MeshRenderer>(mesh, red);
    }
    auto& odd = s.CreateGameObject("Blue");
    odd.transform().setPosition({0, 2.2f, 0});
    odd.AddComponent<engine::MeshRenderer>(mesh,
                                           engine::Material::make("blue", {0.05f, 0.05f, 0.9f, 1}));
    for (int level : {0, 3}) {
        SCOPED_TRACE("quality " + std::to_string(level));
        quality().setLevel(level);
        frame();  // a new quality's programs may come a frame late
        const auto px = frame();
        // Ground, sky and the blue box are draws of their own; the eight copies make one, in
        // the sun's shadow pass too (ground, copies, blue box).
        EXPECT_LE(gl_->stats().drawCalls, level == 0 ? 4 : 7);
        // Each copy shows at its own place on the row (1 m apart, 5 m ahead).
        const float pxPerM = float(kH) / (2 * 5.0f * std::tan(glm::radians(30.0f)));
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE("copy " + std::to_string(i));
            const int x = int(std::lround(kW / 2 + (float(i) - 3.5f) * pxPerM));
            expectRed(at(px, x, kH / 2));
        }
        const Rgb top = at(px, kW / 2, int(std::lround(kH / 2 - 1.2f * pxPerM)));
        EXPECT_GT(top.b, 2 * top.r + 20) << "blue box above the row";
    }
}

TEST_F(RenderSmoke, HigherCameraDrawsOverItsRectAndTheUiListDrawsLast) {
    auto& s = eng_.scene();
    auto& o = s.CreateGameObject("Overlay Camera");
    auto& cam = o.AddComponent<engine::Camera>();
    cam.depth = 1;
    cam.clearFlags = engine::Camera::Clear::SolidColor;
    cam.backgroundColor = {1, 1, 0, 1};
    cam.rect = {0, 0, 0.25f, 1};  // left quarter
    // A white square at the top-right corner, 10 px wide.
    s.service<engine::RenderWorld>().overlay = [](engine::Vec2 size, engine::UiDrawList& out) {
        const uint32_t b = uint32_t(out.vertices.size());
        const float x0 = size.x - 10, x1 = size.x;
        for (auto [x, y] : {std::pair{x0, 0.0f}, {x1, 0.0f}, {x1, 10.0f}, {x0, 10.0f}})
            out.vertices.push_back({{x, y}, {0, 0}, {1, 1, 1, 1}});
        const uint32_t first = uint32_t(out.indices.size());
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(b + i);
        out.commands.push_back({nullptr, first, 6});
    };
    const auto px = frame();
    const Rgb left = at(px, 5, kH / 2);
    EXPECT_GT(left.r, 230);
    EXPECT_GT(left.g, 230);
    EXPECT_LT(left.b, 30);
    expectRed(at(px, kW / 2, kH / 2));
    const Rgb corner = at(px, kW - 3, 3);
    EXPECT_GT(corner.r, 240);
    EXPECT_GT(corner.g, 240);
    EXPECT_GT(corner.b, 240);
    expectSky(at(px, kW - 20, 3));
}

TEST_F(RenderSmoke, AOneChannelMaskDrawsAsWhiteWithItsCoverageLikeTheSameImageInRgba) {
    // The same coverage ramp twice across the top of the picture, tinted orange over grey: on
    // the left as white RGBA pixels with that alpha, on the right as a one-channel mask (as the
    // font atlas is held). The two halves must come out the same, pixel for pixel.
    constexpr int kRamp = 16;
    auto rgba = engine::Texture::make(kRamp, 2);
    auto mask = std::make_shared<engine::Texture>();
    mask->width = kRamp;
    mask->height = 2;
    mask->format = engine::Texture::Format::Alpha8;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < kRamp; ++x) {
            const auto a = uint8_t(x * 255 / (kRamp - 1) / (y + 1));
            rgba->setPixel(x, y, 255, 255, 255, a);
            mask->rgba.push_back(a);
        }
    for (auto& t : {rgba, mask}) {
        t->filter = engine::Texture::Filter::Linear;
        t->wrap = engine::Texture::Wrap::Clamp;
    }
    constexpr float kTop = 4, kHeight = 20;
    eng_.scene().service<engine::RenderWorld>().overlay = [&](engine::Vec2 size,
                                                              engine::UiDrawList& out) {
        const float half = size.x / 2;
        // A plain grey band under both, so they blend over the same colour.
        auto quad = [&](float x0, float x1, Vec4 tint, std::shared_ptr<engine::Texture> t) {
            testing_support::addUiQuad(out, x0, kTop, x1, kTop + kHeight, tint, std::move(t));
        };
        quad(0, size.x, {0.3f, 0.3f, 0.3f, 1}, nullptr);
        quad(0, half, {1, 0.5f, 0.2f, 1}, rgba);
        quad(half, size.x, {1, 0.5f, 0.2f, 1}, mask);
    };
    const auto px = frame();
    int differing = 0;
    for (int y = int(kTop); y < int(kTop + kHeight); ++y)
        for (int x = 0; x < kW / 2; ++x) {
            const Rgb l = at(px, x, y), r = at(px, x + kW / 2, y);
            differing += l.r != r.r || l.g != r.g || l.b != r.b;
        }
    EXPECT_EQ(differing, 0);
    // The ramp shows: grey at its clear end, orange at its covered end.
    const int mid = int(kTop + kHeight / 4);
    const Rgb clear = at(px, kW / 2 + 1, mid);
    EXPECT_LT(std::abs(clear.r - clear.b), 10);
    const Rgb covered = at(px, kW - 2, mid);
    EXPECT_GT(covered.r, 230);
    EXPECT_LT(covered.b, 90);
}

TEST_F(RenderSmoke, SlowFramesShrinkTheSceneImageWhileTheHudStaysWhole) {
    // A white square of 10 px at the top-right corner over the scene.
    eng_.scene().service<engine::RenderWorld>().overlay = [](engine::Vec2 size,
                                                             engine::UiDrawList& out) {
        testing_support::addUiQuad(out, size.x - 10, 0, size.x, 10, {1, 1, 1, 1});
    };
    frame();
    EXPECT_EQ(gl_->sceneWidth(), kW);
    // Ten seconds of 40 ms frames against a 16.7 ms target: down to the floor, half the size.
    for (int i = 0; i < 600; ++i) gl_->renderScale().observe(40, 1.0 / 60);
    const auto px = frame();
    EXPECT_EQ(gl_->sceneWidth(), kW / 2);
    EXPECT_EQ(gl_->sceneHeight(), kH / 2);
    expectRed(at(px, kW / 2, kH / 2));
    // The HUD is drawn over the whole output: the square's edge is as sharp as before.
    for (int x : {kW - 10, kW - 1}) {
        const Rgb c = at(px, x, 5);
        EXPECT_GT(c.r + c.g + c.b, 3 * 240) << x;
    }
    expectSky(at(px, kW - 11, 5));
}

TEST_F(RenderSmoke, TheProcessorsStretchShowsWhatTheGlPassDoes) {
    // A translucent band and a white square over a scene drawn at half size.
    eng_.scene().service<engine::RenderWorld>().overlay = [](engine::Vec2 size,
                                                             engine::UiDrawList& out) {
        testing_support::addUiQuad(out, 0, 0, size.x, 30, {0.2f, 0.4f, 0.9f, 0.6f});
        testing_support::addUiQuad(out, 50, 80, 60, 90, {1, 1, 1, 1});
    };
    frame();
    for (int i = 0; i < 600; ++i) gl_->renderScale().observe(40, 1.0 / 60);
    auto drawn = [&](bool onCpu) {
        gl_->setStretchOnCpu(onCpu);
        gl_->repaint();
        return frame();
    };
    // With the HUD in its image (laid over in the stretch) and drawn straight over it.
    for (bool hudImage : {true, false}) {
        SCOPED_TRACE(hudImage ? "HUD image" : "HUD drawn straight");
        gl_->setHudImage(hudImage);
        drawn(false);
        const auto byGl = drawn(false);
        const auto byCpu = drawn(true);
        ASSERT_EQ(gl_->sceneWidth(), kW / 2);
        ASSERT_EQ(byGl.size(), byCpu.size());
        int most = 0;
        for (size_t i = 0; i < byGl.size(); ++i)
            most = std::max(most, std::abs(int(byGl[i]) - int(byCpu[i])));
        EXPECT_LE(most, 3);
        expectRed(at(byCpu, kW / 2, kH / 2));
        expectSky(at(byCpu, kW / 4, 35));
        const Rgb square = at(byCpu, 55, 85);
        EXPECT_GT(square.r + square.g + square.b, 3 * 240);
    }
}

TEST_F(RenderSmoke, HudKeptInItsOwnImageShowsWhatDrawingItStraightDoes) {
    // A grey band over the top rows and a white square that moves below it.
    float squareX = 20;
    bool shown = true;
    eng_.scene().service<engine::RenderWorld>().overlay = [&](engine::Vec2 size,
                                                              engine::UiDrawList& out) {
        if (!shown) return;
        testing_support::addUiQuad(out, 0, 0, size.x, 40, {0.5f, 0.5f, 0.5f, 0.8f});
        testing_support::addUiQuad(out, squareX, 90, squareX + 10, 100, {1, 1, 1, 1});
    };
    auto maxDifference = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int most = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            most = std::max(most, std::abs(int(a[i]) - int(b[i])));
        return most;
    };
    auto white = [](Rgb c) { return c.r + c.g + c.b > 3 * 240; };
    // At the window's size (the HUD image laid over a copied scene) and at half (laid over in
    // the pass that stretches the scene, or by the processor that stretches it).
    const struct {
        bool half, onCpu;
        const char* name;
    } cases[] = {{false, false, "full size"},
                 {true, false, "half size, stretched by GL"},
                 {true, true, "half size, stretched by the processor"}};
    for (const auto& k : cases) {
        const bool half = k.half;
        SCOPED_TRACE(k.name);
        gl_->setStretchOnCpu(k.onCpu);
        if (half)
            for (int i = 0; i < 600; ++i) gl_->renderScale().observe(40, 1.0 / 60);
        squareX = 20;
        shown = false;
        frame();
        shown = true;
        const auto straight = frame();  // a HUD just shown is drawn straight
        const int straightCalls = gl_->stats().drawCalls;
        EXPECT_EQ(gl_->sceneWidth(), half ? kW / 2 : kW);
        // Then into its image, whole.
        EXPECT_LE(maxDifference(frame(), straight), 3);
        EXPECT_EQ(gl_->stats().drawCalls, straightCalls);
        // Unchanged, nothing of the HUD is drawn again, and the picture is the same.
        const auto kept = frame();
        EXPECT_EQ(gl_->stats().drawCalls, straightCalls - 2);
        EXPECT_LE(maxDifference(kept, straight), 3);
        // The square moves: where it was shows what is under it again.
        squareX = 120;
        const auto moved = frame();
        EXPECT_EQ(gl_->stats().drawCalls, straightCalls - 1) << "only the square drawn again";
        EXPECT_TRUE(white(at(moved, 125, 95)));
        EXPECT_FALSE(white(at(moved, 25, 95)));
        EXPECT_LE(
            maxDifference(std::vector<uint8_t>(moved.begin(), moved.begin() + kW * 4 * 85),
                          std::vector<uint8_t>(straight.begin(), straight.begin() + kW * 4 * 85)),
            3);
        squareX = 20;
        EXPECT_LE(maxDifference(frame(), straight), 3);
    }
}

TEST_F(RenderSmoke, EachBuiltInSkyHasItsLook) {
    engine::Resources res;
    engine::addSkyboxResources(res);
    auto& world = eng_.scene().service<engine::RenderWorld>();
    const struct {
        const char* name;
        std::function<void(Rgb)> check;
    } cases[] = {
        {"day",
         [](Rgb c) {
             EXPECT_GT(c.b, c.r + 40);
             EXPECT_GT(c.b, 150);
         }},
        {"night",
         [](Rgb c) {
             EXPECT_LT(std::max({c.r, c.g, c.b}), 50);
             EXPECT_GE(c.b, c.r);
         }},
        {"cloud",
         [](Rgb c) {
             EXPECT_LT(std::abs(c.r - c.b), 30);
             EXPECT_GT(c.r, 110);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.settings.skybox = res.load<engine::Material>(c.name);
        ASSERT_TRUE(world.settings.skybox);
        const auto px = frame();
        const Rgb top = at(px, kW / 4, 3);
        SCOPED_TRACE(testing::Message() << "top " << top.r << "," << top.g << "," << top.b);
        c.check(top);
        expectRed(at(px, kW / 2, kH / 2));
    }
}

TEST_F(RenderSmoke, PostProcessPassAndProjectedDecalChangeTheImage) {
    auto& s = eng_.scene();
    auto* cam = s.Find("Main Camera")->GetComponent<engine::Camera>();
    // A pass keeping only the red channel: the green ground turns black, the box stays red.
    cam->postProcess = engine::Material::make("red only", {1, 0, 0, 1});
    auto px = frame();
    const Rgb ground = at(px, kW / 2, kH - 3), box = at(px, kW / 2, kH / 2);
    EXPECT_LT(ground.g, 5);
    EXPECT_LT(ground.b, 5);
    EXPECT_GT(box.r, 150);
    // With the depth texture, "_DepthFog" pulls far pixels (the horizon) to the pass colour
    // more than near ones (the box).
    cam->postProcess = engine::Material::make("depth fog", {1, 1, 1, 1});
    cam->postProcess->setFloat("_DepthFog", 0.05f);
    cam->depthTexture = true;
    px = frame();
    EXPECT_GT(at(px, 4, kH / 2 + 2).g, 200);  // ground at the horizon: fogged white
    expectRed(at(px, kW / 2, kH / 2));        // the box 5 m away: still red
    cam->postProcess = nullptr;

    // A white decal cast straight down onto the ground just in front of the camera.
    auto& p = s.CreateGameObject("Decal");
    p.transform().setPosition({0, 3, -3});
    p.transform().setEulerAngles({90, 0, 0});
    auto& proj = p.AddComponent<engine::Projector>();
    proj.orthographicSize = 0.5f;
    proj.farClip = 5;
    proj.material = engine::Material::make("decal", {1, 1, 1, 1});
    proj.material->setMainTexture(engine::textures::checker(8, 1, {1, 1, 1, 1}, {1, 1, 1, 1}));
    px = frame();
    const Rgb decal = at(px, kW / 2, kH - 3);
    EXPECT_GT(decal.r, 150) << decal.r << "," << decal.g << "," << decal.b;
    EXPECT_GT(decal.b, 150);
    expectGround(at(px, 4, kH - 3));  // outside the decal: still grass
}

}  // namespace
