/*
 * Paints dry and snowed-over ground textures from an environment's colours and keeps the active
 * world's ground and tree crowns in step with the weather. LateUpdate settles which world to
 * serve, reads the cover from the rain and snow objects and night from the skybox, and calls apply
 * when something has changed. apply alters the world's materials in place, working from remembered
 * dry textures and leaf colours.
 */
#include "scenes/ground_weather.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"
#include "scenes/level_world.h"

namespace game {

namespace {

using engine::Vec3;
using engine::Vec4;
namespace tx = engine::textures;

bool anyActive(const std::vector<engine::Handle<engine::GameObject>>& objects) {
    for (const engine::GameObject* g : objects)
        if (g && g->activeInHierarchy()) return true;
    return false;
}

Vec4 mix(const Vec4& a, const Vec4& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

GroundTextures groundTextures(const EnvironmentLook& e) {
    GroundTextures t;
    t.cover = tx::noise(128, 14, e.grassDark, e.grassLight, 8, 4);
    // Blades of grass (or grit on sand): short darker flecks.
    const Vec4 fleck = e.grassDark * 0.72f;
    // Stopping two rows short keeps a fleck's third texel, at y + 2, inside the image. The hash
    // has its top five bits clear for about one texel in 32.
    for (int y = 0; y + 2 < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (((uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ 0x5bd1e995u) * 2654435761u >>
                 27) == 0)
                for (int k = 0; k < 3; ++k) {
                    uint8_t* p = &t.cover->rgba[size_t(((y + k) * 128 + x) * 4)];
                    for (int c = 0; c < 3; ++c) p[c] = uint8_t(fleck[c] * 255.0f + 0.5f);
                }
    t.rock = tx::noise(128, 15, e.rockDark, e.rockLight, 4, 5);
    t.road = tx::noise(128, 13, e.roadDark, e.roadLight, 8, 4);
    return t;
}

// The cover's whites are fixed, but rock and road keep some of the environment's colour: the
// road's dark tone is 0.45 x 0.7, about 0.32 of its dry value, plus 0.3 of a slush grey.
GroundTextures snowTextures(const EnvironmentLook& e) {
    GroundTextures t;
    t.cover = tx::noise(128, 24, {0.82f, 0.85f, 0.9f, 1}, {0.97f, 0.98f, 1.0f, 1}, 8, 4);
    // Rock keeps its darker faces; snow fills the rest.
    t.rock = tx::noise(128, 25, mix(e.rockDark, {0.9f, 0.92f, 0.96f, 1}, 0.35f),
                       {0.93f, 0.95f, 0.98f, 1}, 4, 5);
    // The road: wheel-trodden slush over the dirt, well darker than the snow either side.
    t.road = tx::noise(128, 23, mix(e.roadDark * 0.45f, {0.22f, 0.22f, 0.25f, 1}, 0.3f),
                       mix(e.roadLight * 0.55f, {0.42f, 0.43f, 0.47f, 1}, 0.3f), 8, 4);
    return t;
}

void GroundWeather::Start() {
    // Headless, no ground is ever drawn: nothing to lay the weather on.
    if (engine().headless()) setEnabled(false);
}

void GroundWeather::LateUpdate() {
    // The active level's world, once its ground has been made.
    if (!world_ || !world_->gameObject().activeInHierarchy()) {
        world_ = nullptr;
        for (LevelWorld* w : scene().FindObjectsOfType<LevelWorld>())
            if (w->built() && w->groundMaterial()) world_ = w;
        if (!world_) return;
        // Makes the check below lay the weather on a newly found world even when cover and night
        // are unchanged.
        applied_ = false;
        leafColours_.clear();
        for (const engine::MaterialPtr& m : world_->leafMaterials())
            leafColours_.push_back(m->color());
    }
    // Snow wins when rain and snow objects are both active.
    const Cover now = anyActive(snow) ? Cover::Snow : anyActive(rain) ? Cover::Wet : Cover::Dry;
    const auto& rs = scene().service<engine::RenderWorld>().settings;
    const bool night = rs.skybox && rs.skybox->sky == engine::Material::Sky::Night;
    if (applied_ && now == cover_ && night == night_) return;
    apply(*world_, now, night);
}

void GroundWeather::apply(LevelWorld& world, Cover c, bool night) {
    cover_ = c;
    night_ = night;
    applied_ = true;
    engine::Material& ground = *world.groundMaterial();
    // Taken before the first setTexture below; read after a snowfall, the material would hand back
    // the snow set as the dry one.
    if (!dry_.cover)
        dry_ = {ground.getTexture("_MainTex"), ground.getTexture("_Tex1"),
                ground.getTexture("_Tex2")};
    if (c == Cover::Snow && !snowy_.cover) snowy_ = snowTextures(look);
    const GroundTextures& t = c == Cover::Snow ? snowy_ : dry_;
    ground.setTexture("_MainTex", t.cover);
    ground.setTexture("_Tex1", t.rock);
    ground.setTexture("_Tex2", t.road);
    const float shade = c == Cover::Wet    ? wetShade
                        : c == Cover::Snow ? (night ? nightSnowShade : snowShade)
                                           : 1.0f;
    ground.setColor({shade, shade, shade, 1});
    ground.smoothness = c == Cover::Wet ? wetSmoothness : c == Cover::Snow ? 0.2f : 0.1f;
    const std::vector<engine::MaterialPtr>& leaves = world.leafMaterials();
    for (size_t i = 0; i < leaves.size() && i < leafColours_.size(); ++i) {
        // Starting from the remembered colour keeps tints from piling up: a dry red of 0.2 at the
        // default frost of 0.7 gives 0.2 + 0.72 x 0.7 = 0.704.
        const Vec4 dry = leafColours_[i];
        leaves[i]->setColor(c == Cover::Snow  ? mix(dry, {0.92f, 0.94f, 0.97f, 1}, frost)
                            : c == Cover::Wet ? Vec4(Vec3(dry) * 0.8f, dry.w)
                                              : dry);
    }
}

}  // namespace game
