#pragma once
// A test suite that draws through the real GL renderer off-screen: one EGL context for the
// whole suite, made before its first test; every test is skipped, naming why, where the
// machine has no EGL display.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/egl_offscreen.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/raster_policy.h"
#include "engine/render/quality_settings.h"
#include "tests/support/shipped_content.h"

namespace testing_support {

class OffscreenGlSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        context_ = new engine::EglOffscreen;
        std::string error;
        if (!context_->create(error)) {
            skipReason_ = error;
            delete context_;
            context_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete context_;
        context_ = nullptr;
    }
    /// True when the suite has its context; a test's SetUp skips the test otherwise.
    static bool haveContext() { return context_ != nullptr; }
    static const std::string& skipReason() { return skipReason_; }
    /// A GL renderer drawing off-screen at w x h, handed to `eng`; null when it failed.
    static engine::GlRenderer* attachRenderer(engine::Engine& eng, int w, int h) {
        auto gl = engine::makeGlRenderer();
        if (!gl->ok()) return nullptr;
        gl->setOffscreenOutput(w, h);
        engine::GlRenderer* raw = gl.get();
        eng.setRenderer(std::move(gl));
        return raw;
    }

    /// Skips the test without a context; else draws `eng_` through a renderer of w x h at
    /// the shipped quality 3 (where each test's fresh engine starts) and starts it on a scene
    /// `build` makes.
    void startScene(int w, int h, const std::string& name,
                    std::function<void(engine::Scene&)> build) {
        if (!haveContext()) GTEST_SKIP() << "no EGL display: " << skipReason();
        useShippedQualityPresets(eng_);
        gl_ = attachRenderer(eng_, w, h);
        ASSERT_NE(gl_, nullptr);
        eng_.scenes().registerScene(name, std::move(build));
        ASSERT_TRUE(eng_.loadFirstScene(name));
    }
    /// The quality `eng_` draws at.
    engine::QualitySettings& quality() { return eng_.service<engine::QualitySettings>(); }

    engine::Engine eng_;
    engine::GlRenderer* gl_ = nullptr;

private:
    static inline engine::EglOffscreen* context_ = nullptr;
    static inline std::string skipReason_;
};

}  // namespace testing_support
