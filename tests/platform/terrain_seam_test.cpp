// Level 10's ground seen from above through the GL renderer, with chunks at all three levels
// of detail side by side: wherever two chunks meet, whatever their levels, no pixel of the
// background shows through, at every quality.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/egl_offscreen.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/raster_policy.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_world.h"
#include "rules/level_layout.h"
#include "scenes/daylight.h"
#include "scenes/level_world.h"
#include "tests/support/shipped_content.h"
#include "world/terrain.h"

namespace {

using engine::Vec3;

constexpr int kW = 320, kH = 240;

TEST(TerrainSeams, NoBackgroundShowsBetweenChunksAtAnyLevelOfDetailOrQuality) {
    engine::EglOffscreen context;
    std::string error;
    if (!context.create(error)) GTEST_SKIP() << "no EGL display: " << error;

    auto levels = game::loadAllLevels(std::string(SWITCHBACK_SOURCE_DIR) + "/assets/levels");
    ASSERT_TRUE(levels) << levels.error.message();
    ASSERT_EQ(levels.value->size(), 10u);
    const game::LevelLayout& layout = (*levels.value)[9];
    auto terrain = std::make_shared<const game::TerrainData>(game::generateLevelTerrain(layout));

    engine::Engine eng;
    auto owned = engine::makeGlRenderer();
    ASSERT_TRUE(owned->ok());
    engine::GlRenderer& gl = *owned;
    gl.setOffscreenOutput(kW, kH);
    eng.setRenderer(std::move(owned));
    eng.scenes().registerScene("Seams", [&](engine::Scene& s) {
        game::addDaylight(s, 0.0f);
        engine::GameObject& level = game::buildLevelRoot(s, layout, terrain);
        level.SetActive(true);
        // Straight down from 120 m over a chunk's middle: it, its side neighbours and its corner
        // neighbours lie about 120, 150 and 180 m from the camera. The chunk is the one whose
        // block of three by three is most even, so the mountainsides around it do not carry
        // its neighbours out of sight.
        const engine::HeightGrid& g = terrain->grid;
        const int cells = level.transform()
                              .GetChild(0)
                              ->gameObject()
                              .GetComponent<game::LevelWorld>()
                              ->chunkCells;
        const int chunksX = (g.columns - 2) / cells + 1, chunksZ = (g.rows - 2) / cells + 1;
        int bestX = 1, bestZ = 1;
        float bestRange = 1e9f;
        for (int cz = 1; cz + 1 < chunksZ; ++cz)
            for (int cx = 1; cx + 1 < chunksX; ++cx) {
                float lo = 1e9f, hi = -1e9f;
                for (int iz = (cz - 1) * cells; iz <= (cz + 2) * cells && iz < g.rows; iz += 4)
                    for (int ix = (cx - 1) * cells; ix <= (cx + 2) * cells && ix < g.columns;
                         ix += 4) {
                        const float h = g.heights[size_t(iz) * size_t(g.columns) + size_t(ix)];
                        lo = std::min(lo, h), hi = std::max(hi, h);
                    }
                if (hi - lo < bestRange) bestRange = hi - lo, bestX = cx, bestZ = cz;
            }
        const float x = g.origin.x + float(bestX * cells + cells / 2) * g.cellSize;
        const float z = g.origin.z + float(bestZ * cells + cells / 2) * g.cellSize;
        auto& cam = s.CreateGameObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({x, terrain->heightAt(x, z) + 120.0f, z});
        cam.transform().lookAt({x, terrain->heightAt(x, z), z + 0.01f});
        auto& c = cam.AddComponent<engine::Camera>();
        c.fieldOfViewDeg = 70;
        c.farClip = 1000;
        // The background is a colour the ground never has.
        c.clearFlags = engine::Camera::Clear::SolidColor;
        c.backgroundColor = {1, 0, 1, 1};
    });
    ASSERT_TRUE(eng.loadFirstScene("Seams"));
    gl.prepare(eng.scene());

    std::vector<engine::MeshRenderer*> chunks;
    for (engine::MeshRenderer* r : eng.scene().service<engine::RenderWorld>().renderers())
        if (!r->lods.empty()) chunks.push_back(r);
    ASSERT_FALSE(chunks.empty());

    testing_support::useShippedQualityPresets(eng);
    engine::QualitySettings& settings = eng.service<engine::QualitySettings>();
    for (int quality = 0; quality < engine::QualitySettings::kLevels; ++quality) {
        SCOPED_TRACE("quality " + std::to_string(quality));
        settings.setLevel(quality);
        // The same switching distances at every quality, so each frame shows all three levels.
        const float scale = settings.current().lodScale;
        for (engine::MeshRenderer* r : chunks) {
            r->lodLevel = 0;
            for (size_t k = 0; k < r->lods.size(); ++k)
                r->lods[k].fromM = (k == 0 ? 125.0f : 150.0f) / scale;
        }
        eng.frame(1.0 / 60);
        std::array<int, 3> shown{};
        for (engine::MeshRenderer* r : chunks) ++shown[size_t(std::min(r->lodLevel, 2))];
        EXPECT_GT(shown[1], 0);
        EXPECT_GT(shown[2], 0);
        std::vector<uint8_t> px;
        ASSERT_TRUE(gl.readPixels(px));
        int background = 0;
        for (size_t i = 0; i < px.size(); i += 4) {
            const int r = px[i], g = px[i + 1], b = px[i + 2];
            if (r - g > 100 && b - g > 100) ++background;
        }
        EXPECT_EQ(background, 0) << "pixels of background between the chunks";
    }
}

}  // namespace
