#include "engine/platform/platform_run.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/app_services.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/egl_offscreen.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/raster_policy.h"
#include "engine/platform/screenshot.h"
#include "engine/platform/sdl_window.h"
#include "engine/render/quality_settings.h"

namespace engine {

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

namespace {

// A drawn frame's own work, without the wait for the display, sizes the next scene image; a
// frame that drew nothing new has no say. `dt` is the time the frame stood for, or < 0 for
// its own work's.
void judgeFrame(GlRenderer& gl, std::chrono::steady_clock::time_point start, double dt) {
    if (!gl.drewLastFrame()) return;
    RenderScale& scale = gl.renderScale();
    if (scale.settings.enabled) glFinish();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    scale.observe(ms, dt < 0 ? ms / 1000.0 : dt);
}

}  // namespace

int runWindowed(Engine& engine, const RunConfig& c) {
    SdlWindow window;
    std::string error;
    SdlWindow::Config wc;
    wc.width = c.width;
    wc.height = c.height;
    if (!window.open(wc, error)) {
        logError("platform", "no window: " + error);
        return 1;
    }
    AppServices& app = engine.service<AppServices>();
    app.opener = [&app](const std::string& url) {
        return openLinkChain("xdg-open", {url, app.fallbackFor(url)});
    };
    app.collectUnopened = [] { return takeUnopenedLinks(); };
    auto owned = makeGlRenderer();
    GlRenderer* gl = owned.get();
    if (!gl->ok()) return 1;
    Vec2 size = window.drawableSize();
    gl->setWindowOutput(int(size.x), int(size.y));
    engine.input().setScreenSize(size);
    gl->prepare(engine.scene());
    engine.setRenderer(std::move(owned));

    using clock = std::chrono::steady_clock;
    const auto minFrame = std::chrono::duration<double>(c.maxFps > 0 ? 1.0 / c.maxFps : 0.0);
    auto last = clock::now();
    RunLoop loop(engine, c.limits);
    while (!loop.finished()) {
        const auto now = clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        const bool open = window.pumpEvents(engine.input(), float(dt));
        // Going to the background on a phone may be the last the app hears: save before.
        if (window.takeSaveRequest()) engine.store().flush();
        if (!open) break;
        if (window.takeResized()) {
            size = window.drawableSize();
            gl->setWindowOutput(int(size.x), int(size.y));
        }
        if (window.takeExposed()) gl->repaint();
        loop.frame(dt);
        // A frame that showed nothing new leaves the last picture on screen.
        judgeFrame(*gl, now, dt);
        if (gl->drewLastFrame()) window.swap();
        if (loop.frames() == 1) logInfo("platform", "first frame shown");
        // Vsync usually holds us to the display; sleep off the rest where it does not.
        const auto spent = clock::now() - now;
        if (spent < minFrame) std::this_thread::sleep_for(minFrame - spent);
    }
    engine.setRenderer(nullptr);
    return 0;
}

struct OffscreenParts {
    EglOffscreen context;
    std::unique_ptr<GlRenderer> renderer;
    std::string error;  ///< why they could not be made; empty when they were
};

namespace {

std::unique_ptr<OffscreenParts> makeOffscreen(int width, int height, std::string& error) {
    auto parts = std::make_unique<OffscreenParts>();
    if (!parts->context.create(error)) {
        error = "no off-screen context: " + error;
        return nullptr;
    }
    logInfo("platform", "off-screen on " + parts->context.rendererName());
    parts->renderer = makeGlRenderer();
    if (!parts->renderer->ok()) {
        error = "the renderer's programs did not build";
        return nullptr;
    }
    parts->renderer->setOffscreenOutput(width, height);
    return parts;
}

}  // namespace

OffscreenStart::OffscreenStart(int width, int height) {
    parts_ = std::async(std::launch::async, [width, height]() {
        std::string error;
        auto parts = makeOffscreen(width, height, error);
        if (!parts) {
            parts = std::make_unique<OffscreenParts>();
            parts->error = error;
            return parts;
        }
        // Everything made; the thread that runs the frames takes the context over.
        glFinish();
        parts->context.release();
        return parts;
    });
}

OffscreenStart::~OffscreenStart() {
    // Not taken (the run ended before its frames): the context goes with the thread's result.
    if (parts_.valid()) {
        std::string error;
        take(error);
    }
}

std::unique_ptr<OffscreenParts> OffscreenStart::take(std::string& error) {
    auto parts = parts_.get();
    if (!parts->renderer) {
        error = parts->error;
        return nullptr;
    }
    if (!parts->context.makeCurrent()) {
        error = "cannot take the off-screen context over";
        return nullptr;
    }
    return parts;
}

int runOffscreen(Engine& engine, const RunConfig& c, OffscreenStart* started) {
    std::string error;
    std::unique_ptr<OffscreenParts> parts =
        started ? started->take(error) : makeOffscreen(c.width, c.height, error);
    if (!parts) {
        logError("platform", error);
        return 1;
    }
    auto owned = std::move(parts->renderer);
    GlRenderer* gl = owned.get();
    engine.input().setScreenSize(Vec2(float(c.width), float(c.height)));
    gl->prepare(engine.scene());
    engine.setRenderer(std::move(owned));

    RunLimits limits = c.limits;
    if (limits.frames <= 0 && limits.seconds <= 0) limits.frames = 1;
    constexpr double kFrame = 1.0 / 60.0;
    RunLoop loop(engine, limits);
    RenderScale& scale = gl->renderScale();
    while (!loop.finished()) {
        const auto start = std::chrono::steady_clock::now();
        loop.frame(kFrame);
        // As in a window; frames are not paced here, so each one lasts its own work.
        judgeFrame(*gl, start, -1);
        if (loop.frames() == 1) {
            glFinish();
            logInfo("platform", "first frame shown");
        }
    }
    int rc = 0;
    if (!c.screenshot.empty()) {
        // The picture is the last frame at the quality's own scale, however fast this machine
        // drew the frames before it: drawn again when the render scale had moved.
        const float preset = engine.service<QualitySettings>().current().renderScale;
        if (scale.settings.enabled && scale.scale(preset) != preset) {
            scale.settings.enabled = false;
            gl->render(engine.scene());
        }
        std::vector<uint8_t> px;
        if (!gl->readPixels(px) ||
            !writePng(c.screenshot, gl->outputWidth(), gl->outputHeight(), px))
            rc = 1;
        else
            logInfo("platform", "wrote " + c.screenshot);
    }
    engine.setRenderer(nullptr);
    return rc;
}

}  // namespace engine
