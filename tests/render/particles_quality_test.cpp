// Particle emission in scene time, lifetimes, gravity, and the quality presets: applied at
// once by index, ordered from lowest to highest, trimming how many particles stay alive.

#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shipped_content.h"

namespace {

using engine::QualitySettings;

class Particles : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        testing_support::useShippedQualityPresets();
        QualitySettings::setLevel(5);
    }
    void TearDown() override { QualitySettings::setLevel(3); }
    engine::ParticleSystem& emitter(float rate, float lifetime, int maxParticles = 1000) {
        engine::ParticleSystem* ps = nullptr;
        loadScene("P", [&](engine::Scene& s) {
            ps = &s.CreateGameObject("Emitter").AddComponent<engine::ParticleSystem>();
            ps->rateOverTime = rate;
            ps->startLifetime = lifetime;
            ps->maxParticles = maxParticles;
        });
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
        QualitySettings::setLevel(c.level);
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
    testing_support::useShippedQualityPresets();
    const auto& p = QualitySettings::presets();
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

    const auto v = QualitySettings::version();
    QualitySettings::setLevel(1);
    EXPECT_EQ(QualitySettings::level(), 1);
    EXPECT_EQ(QualitySettings::current().name, p[1].name);
    EXPECT_GT(QualitySettings::version(), v);
    // Out of range clamps to the nearest end (and logs).
    QualitySettings::setLevel(9);
    EXPECT_EQ(QualitySettings::level(), 5);
    QualitySettings::setLevel(-2);
    EXPECT_EQ(QualitySettings::level(), 0);
    QualitySettings::setLevel(3);
}

}  // namespace
