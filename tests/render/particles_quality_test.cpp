// Particle emission in scene time, lifetimes, gravity, and the quality presets: applied at
// once by index, ordered from lowest to highest, trimming how many particles stay alive, and
// each engine's own.

#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shipped_content.h"

namespace {

using engine::QualitySettings;

engine::ParticleSystem& addEmitter(engine::Scene& s, float rate, float lifetime, int maxParticles) {
    auto& ps = s.CreateGameObject("Emitter").AddComponent<engine::ParticleSystem>();
    ps.rateOverTime = rate;
    ps.startLifetime = lifetime;
    ps.maxParticles = maxParticles;
    return ps;
}

class Particles : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        testing_support::useShippedQualityPresets(eng());
        quality().setLevel(5);
    }
    QualitySettings& quality() { return eng().service<QualitySettings>(); }
    engine::ParticleSystem& emitter(float rate, float lifetime, int maxParticles = 1000) {
        engine::ParticleSystem* ps = nullptr;
        loadScene("P",
                  [&](engine::Scene& s) { ps = &addEmitter(s, rate, lifetime, maxParticles); });
        return *ps;
    }
};

TEST_F(Particles, ConstantRateEmitsPerSecondOfSceneTimeAndDiesByLifetime) {
    auto& ps = emitter(30, 1.0f);
    advance(0.5);
    EXPECT_NEAR(ps.particleCount(), 15, 1);
    // After a full lifetime the count settles at rate x lifetime.
    advance(2.0);
    EXPECT_NEAR(ps.particleCount(), 30, 1);
    for (const auto& p : ps.particles()) EXPECT_LT(p.age, p.lifetime);
    // Paused time emits nothing and ages nothing.
    eng().time().timeScale = 0;
    const int before = ps.particleCount();
    step(30);
    EXPECT_EQ(ps.particleCount(), before);
    eng().time().timeScale = 1;
    // Stopped: no new particles, the old ones run out.
    ps.Stop();
    advance(1.2);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(Particles, MaxParticlesAndTheQualityBudgetCapTheAliveCount) {
    auto& ps = emitter(1000, 10.0f, 200);
    const struct {
        int level;
        int alive;
    } cases[] = {{5, 200}, {2, 150}, {0, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE("quality " + std::to_string(c.level));
        quality().setLevel(c.level);
        ps.Clear();
        advance(1.0);
        EXPECT_EQ(ps.particleCount(), c.alive);
    }
}

TEST_F(Particles, StartSpeedAlongForwardAndGravityPullsDown) {
    auto& ps = emitter(0, 10.0f);
    ps.startSpeed = 4;
    ps.coneAngleDeg = 0;
    ps.gravityModifier = 1;
    ps.transform().setEulerAngles({0, 90, 0});  // forward is +X
    ps.transform().setPosition({0, 10, 0});
    ps.Emit(3);
    ASSERT_EQ(ps.particleCount(), 3);
    ps.simulate(0.5f);
    for (const auto& p : ps.particles()) {
        EXPECT_NEAR(p.velocity.x, 4.0f, 1e-4);
        EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3);
        EXPECT_NEAR(p.position.x, 2.0f, 1e-4);
        EXPECT_LT(p.position.y, 10.0f);
    }
}

TEST(Quality, SixPresetsOrderedLowToHighAppliedAtOnce) {
    engine::Engine eng;
    testing_support::useShippedQualityPresets(eng);
    QualitySettings& quality = eng.service<QualitySettings>();
    const auto& p = quality.presets();
    ASSERT_EQ(p.size(), 6u);
    for (size_t i = 1; i < p.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        EXPECT_GE(p[i].renderScale, p[i - 1].renderScale);
        EXPECT_GE(p[i].shadowResolution, p[i - 1].shadowResolution);
        EXPECT_GE(p[i].shadowDistance, p[i - 1].shadowDistance);
        EXPECT_GE(p[i].msaaSamples, p[i - 1].msaaSamples);
        EXPECT_GT(p[i].drawDistance, p[i - 1].drawDistance);
        EXPECT_GE(p[i].particleBudget, p[i - 1].particleBudget);
    }
    EXPECT_LT(p[0].renderScale, p[5].renderScale);
    EXPECT_EQ(p[0].shadowResolution, 0);  // the lowest draws no shadows
    EXPECT_GT(p[5].msaaSamples, 0);

    const auto v = quality.version();
    quality.setLevel(1);
    EXPECT_EQ(quality.level(), 1);
    EXPECT_EQ(quality.current().name, p[1].name);
    EXPECT_GT(quality.version(), v);
    // Out of range clamps to the nearest end (and logs).
    quality.setLevel(9);
    EXPECT_EQ(quality.level(), 5);
    quality.setLevel(-2);
    EXPECT_EQ(quality.level(), 0);
}

// Two engines in one process: what one installs and chooses leaves the other's presets, level
// and version alone, and each engine's particles are trimmed by its own preset.
TEST(Quality, EachEngineKeepsItsOwnSettings) {
    engine::Engine lowest, fresh;
    testing_support::useShippedQualityPresets(lowest);
    QualitySettings& chosen = lowest.service<QualitySettings>();
    QualitySettings& untouched = fresh.service<QualitySettings>();
    const uint64_t freshVersion = untouched.version();
    chosen.setLevel(0);
    EXPECT_EQ(untouched.level(), 3);
    EXPECT_EQ(untouched.version(), freshVersion);
    EXPECT_EQ(chosen.presets()[0].name, "Lowest");
    EXPECT_EQ(untouched.presets()[0].name, "") << "a fresh engine holds the default presets";

    const struct {
        engine::Engine* eng;
        int alive;
    } cases[] = {{&lowest, 50}, {&fresh, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alive);
        engine::ParticleSystem* ps = nullptr;
        c.eng->scenes().registerScene(
            "P", [&](engine::Scene& s) { ps = &addEmitter(s, 1000, 10.0f, 200); });
        ASSERT_TRUE(c.eng->loadFirstScene("P"));
        for (int i = 0; i < 60; ++i) c.eng->frame(1.0 / 60.0);
        EXPECT_EQ(ps->particleCount(), c.alive);
    }
}

}  // namespace
