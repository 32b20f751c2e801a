// Rain that ends on a bus roof and on the ground, never inside the bus; lightning with each
// thunder clap; fog and ambient light matched to the sky.

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/prefab_kit.h"
#include "engine/render/render_world.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shipped_content.h"
#include "world/sky_fog.h"
#include "world/thunder_flash.h"
#include "world/weather_follow.h"

using engine::GameObject;
using engine::Vec3;

namespace {

class WeatherEffects : public testing_support::HeadlessEngine {
protected:
    // Every test gets its own scene with nothing added by the callback, so the objects it checks
    // are the ones it creates itself.
    void SetUp() override {
        testing_support::useShippedParticles(eng());
        loadScene("Weather", [](engine::Scene&) {});
    }
};

TEST_F(WeatherEffects, RainStopsOnTheRoofAndTheGroundNeverInsideTheBus) {
    // A bus body 2.5 x 3 x 12 m, turned 30 degrees, standing on ground at 2 m.
    GameObject& bus = scene().CreateGameObject("Bus");
    // The turn sets the bus's sides at an angle to the world axes, so covers handled as
    // world-aligned boxes would let drops through at the corners.
    bus.transform().setPositionAndRotation({0, 2, 0}, glm::angleAxis(0.5f, engine::kUp));
    GameObject& cam = scene().CreateGameObject("Camera");
    cam.transform().setPosition({0, 4, 0});
    GameObject& holder = scene().CreateGameObject("RainFall");
    auto& follow = holder.AddComponent<game::WeatherFollow>();
    follow.camera = &cam.transform();
    follow.groundHeight = [](float, float) { return 2.0f; };
    // The box is given in the bus's own frame. With the bus origin at 2 m it spans world heights
    // 2.5 to 5.5 m, which leaves half a metre open between floor and ground.
    const Vec3 centre{0, 2.0f, 0}, half{1.25f, 1.5f, 6.0f};
    follow.covers = {{&bus.transform(), centre, half}};
    auto& rain = engine::prefab_kit::rain(scene(), {20, 20, 20}, &holder.transform());
    follow.stop(rain);
    // The drop is taken into the bus's frame first, where the turned box becomes a plain
    // comparison per axis. The bounds are inclusive, so a drop lying exactly on a face counts as
    // inside.
    auto inside = [&](const Vec3& p) {
        const Vec3 l = bus.transform().inverseTransformPoint(p) - centre;
        return std::fabs(l.x) <= half.x && std::fabs(l.y) <= half.y && std::fabs(l.z) <= half.z;
    };
    // These are sums over all frames, not numbers of separate drops: a drop that lives for several
    // frames is counted in each of them.
    int alive = 0, overRoof = 0, lowest = 0;
    for (int frame = 0; frame < 240; ++frame) {
        step();
        for (const engine::Particle& p : rain.particles()) {
            ASSERT_FALSE(inside(p.position)) << "a drop inside the bus at frame " << frame;
            ASSERT_GE(p.position.y, 2.0f) << "a drop under the ground";
            const Vec3 l = bus.transform().inverseTransformPoint(p.position) - centre;
            // Only the footprint is compared. Drops within the box's height have already failed
            // the assertion above, so what is counted here lies above the roof or below the floor.
            if (std::fabs(l.x) < half.x && std::fabs(l.z) < half.z) ++overRoof;
            if (p.position.y < 2.3f) ++lowest;
        }
        alive += rain.particleCount();
    }
    // The mean includes the first frames, while the shower is still filling. The division is
    // between integers, so passing takes a sum of at least 301 * 240 = 72240.
    EXPECT_GT(alive / 240, 300) << "it does rain";
    EXPECT_GT(overRoof, 1000) << "drops fall onto the roof";
    EXPECT_GT(lowest, 100) << "and reach the ground beside the bus";
    // The shower moves with the camera.
    cam.transform().setPosition({100, 4, 0});
    step();
    EXPECT_EQ(holder.transform().position(), Vec3(100, 4, 0));
}

TEST_F(WeatherEffects, EachThunderClapFlashesAndTheLightReturns) {
    auto& rs = scene().service<engine::RenderWorld>().settings;
    // A known mid-grey start lets the test see both the rise during the flash and the exact return
    // after it.
    rs.ambientLight = {0.5f, 0.5f, 0.5f, 1};
    GameObject& t = scene().CreateGameObject("Thunder");
    auto& clap = t.AddComponent<engine::AudioSource>();
    // The clap must start only through Play() below, or the check for darkness before the first
    // thunder would mean nothing.
    clap.playOnAwake = false;
    clap.clip = engine::synth::makeThunder();
    auto& flash = t.AddComponent<game::ThunderFlash>();
    GameObject& bolt = scene().CreateGameObject("Lightning");
    flash.flash = &bolt.AddComponent<engine::Light>();
    flash.flash->type = engine::Light::Type::Directional;
    flash.flash->setEnabled(false);
    flash.thunder = &clap;
    step(10);
    EXPECT_FALSE(flash.flash->enabled()) << "dark until it thunders";
    // The second round shows that the flash can fire again, and that the ambient light returns to
    // its starting value instead of creeping up with each clap.
    for (int clapNo = 0; clapNo < 2; ++clapNo) {
        SCOPED_TRACE(clapNo);
        clap.Play();
        // A single frame has to be enough for the flash to notice that the clap is playing.
        step();
        EXPECT_TRUE(flash.flash->enabled());
        EXPECT_GT(flash.flash->intensity, 1.0f);
        EXPECT_GT(rs.ambientLight.x, 0.6f);
        advance(1.0);
        EXPECT_FALSE(flash.flash->enabled());
        EXPECT_NEAR(rs.ambientLight.x, 0.5f, 1e-4f) << "the ambient light is given back";
        // One frame passes with the clap stopped, so the next round begins from silence.
        clap.Stop();
        step();
    }
}

TEST_F(WeatherEffects, FogAndAmbientFollowTheSky) {
    auto& rs = scene().service<engine::RenderWorld>().settings;
    auto& fog = scene().CreateGameObject("Air").AddComponent<game::SkyFog>();
    GameObject& rain = scene().CreateGameObject("Rain");
    fog.wet = {&rain};
    using Sky = engine::Material::Sky;
    struct Case {
        Sky sky;
        bool wet;
        engine::Vec4 color;
        float density, ambient;
    };
    // The expected values are read from the component's own fields, so retuning them does not
    // break the test; what is checked is which value gets picked. The last two rows show that rain
    // changes the density alone, while colour and ambient stay those of the night.
    const Case cases[] = {{Sky::Day, false, fog.dayFog, fog.clearDensity, 1.0f},
                          {Sky::Overcast, true, fog.cloudFog, fog.wetDensity, fog.cloudAmbient},
                          {Sky::Night, false, fog.nightFog, fog.clearDensity, fog.nightAmbient},
                          {Sky::Night, true, fog.nightFog, fog.wetDensity, fog.nightAmbient}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.sky));
        auto sky = engine::Material::make("sky", {1, 1, 1, 1}, engine::Material::Shading::Sky);
        sky->sky = c.sky;
        rs.skybox = sky;
        rain.SetActive(c.wet);
        // The settings must match after one frame, so a gradual fade between skies would fail
        // here.
        step();
        EXPECT_EQ(rs.fogColor, c.color);
        EXPECT_FLOAT_EQ(rs.fogDensity, c.density);
        EXPECT_FLOAT_EQ(rs.ambientIntensity, c.ambient);
    }
}

}  // namespace
