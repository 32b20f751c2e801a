// The program's run in a browser page: a WebGL 2 context on the page's canvas, frames driven by
// the browser's frame callback, the page's touches, mouse, keys, gamepads and device
// orientation fed to engine::Input, and the progress folder kept in the browser's storage
// (the page script mounts it and persists it when asked). Off-screen runs have no context here.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/core/app_services.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/platform_run.h"
#include "engine/platform/raster_policy.h"
#include "engine/platform/web_page.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

bool haveDisplay() {
    // A page always has its canvas; node has none.
    return EM_ASM_INT({ return typeof document != 'undefined' ? 1 : 0; }) != 0;
}

struct OffscreenParts {};

OffscreenStart::OffscreenStart(int, int) {}
OffscreenStart::~OffscreenStart() = default;

std::unique_ptr<OffscreenParts> OffscreenStart::take(std::string& error) {
    error = "no off-screen rendering in a browser";
    return nullptr;
}

int runOffscreen(Engine&, const RunConfig&, OffscreenStart*) {
    logError("platform", "no off-screen rendering in a browser: take a screenshot of the page");
    return 1;
}

namespace {

constexpr const char* kCanvas = "#canvas";
struct Page;
Page* thePage = nullptr;  // the page's one run

struct Page {
    Engine* engine = nullptr;
    RunConfig config;
    std::unique_ptr<RunLoop> loop;
    GlRenderer* gl = nullptr;
    WebInput input;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    double last = 0;
    double sinceSave = 0;
    uint64_t writesPersisted = 0;
    int width = 0, height = 0;
    bool hidden = false;
    bool awake = false;  // the page asked to keep the screen on
};

// A bus being driven: the player's object in a scene whose clock runs (the pause dialog and a
// level's end stop it). The menus have no player.
bool driving(Engine& engine) {
    return engine.time().timeScale > 0 && engine.scene().FindWithTag("Player") != nullptr;
}

// Canvas pixels: its size on the page at the device's pixel ratio.
void canvasPixels(int& w, int& h) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    w = std::max(1, int(std::lround(cssW * ratio)));
    h = std::max(1, int(std::lround(cssH * ratio)));
}

// The canvas's edges a notch or rounded corners hide, in canvas pixels (left, top, right,
// bottom).
Vec4 safeInsets(int w, int h) {
    double css[4] = {0, 0, 0, 0};
    EM_ASM(
        {
            if (!Module.safeInsets) return;
            const s = Module.safeInsets();
            for (let i = 0; i < 4; ++i) HEAPF64[($0 >> 3) + i] = s[i];
        },
        css);
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const double sx = cssW > 0 ? w / cssW : 1, sy = cssH > 0 ? h / cssH : 1;
    return Vec4(float(css[0] * sx), float(css[1] * sy), float(css[2] * sx), float(css[3] * sy));
}

// Saves now and has the page script copy the progress folder into the browser's storage.
void persist(Page& p, bool flush) {
    if (flush) p.engine->store().flush();
    const uint64_t writes = p.engine->store().saveStats().writes;
    if (writes == p.writesPersisted && !flush) return;
    p.writesPersisted = writes;
    EM_ASM({
        if (Module.persistStore) Module.persistStore();
    });
}

void frame(void* arg) {
    Page& p = *static_cast<Page*>(arg);
    const double now = emscripten_get_now() / 1000.0;
    // A page in the background gets no frames: the time it was away is not played.
    const double dt = std::min(0.25, std::max(0.0, now - p.last));
    p.last = now;
    Engine& engine = *p.engine;
    // The browser took the screen (the page script saved and waits for it to come back): the
    // game holds still, as a hidden page does.
    if (emscripten_is_webgl_context_lost(p.context)) return;

    int w = 0, h = 0;
    canvasPixels(w, h);
    if (w != p.width || h != p.height) {
        p.width = w, p.height = h;
        emscripten_set_canvas_element_size(kCanvas, w, h);
        p.gl->setWindowOutput(w, h);
        engine.input().setScreenSize(Vec2(float(w), float(h)));
        p.input.setCanvasPixels(Vec2(float(w), float(h)));
    }
    engine.input().setSafeInsets(safeInsets(w, h));
    p.input.pump(engine.input(), float(dt));
    // Hidden, the page gets no frames: this is the first one since it was shown again.
    const bool back = p.input.takeHidden();
    if (back) {
        logInfo("platform", "the page was hidden: progress saved, the level paused");
        persist(p, true);
    }
    auto& services = engine.service<AppServices>();
    services.backFromBackground = back;
    p.loop->frame(dt);
    services.backFromBackground = false;
    if (p.loop->frames() == 1) {
        logInfo("platform", "first frame shown");
        EM_ASM({
            if (Module.firstFrameShown) Module.firstFrameShown();
        });
    }
    // Saves are handed to the writer as the game makes them; a steady clock hands over the
    // values that changed since, as the desktop's writer thread does.
    p.sinceSave += dt;
    if (p.sinceSave >= 2.0) {
        p.sinceSave = 0;
        engine.store().requestSave();
    }
    persist(p, false);
    const bool awake = driving(engine) && !p.loop->finished();
    if (awake != p.awake) {
        p.awake = awake;
        EM_ASM(
            {
                if (Module.keepScreenAwake) Module.keepScreenAwake($0);
            },
            awake ? 1 : 0);
    }

    if (!p.loop->finished()) return;
    // A page cannot be closed by the game: leaving goes back to the title screen, saved.
    const bool limited =
        p.config.limits.frames > 0 || p.config.limits.seconds > 0 || p.loop->endSeenAt() >= 0;
    if (engine.quitRequested() && !limited) {
        persist(p, true);
        logInfo("platform", "exit: back to the title screen");
        emscripten_cancel_main_loop();
        EM_ASM({
            if (Module.backToTitle) Module.backToTitle();
        });
        return;
    }
    emscripten_cancel_main_loop();
    int rc = p.config.finish ? p.config.finish(0) : 0;
    // The run's end is announced once its progress is in the browser's storage: a page reloaded
    // or closed on that word finds the run saved.
    EM_ASM(
        {
            const ended = function() {
                if (Module.runEnded) Module.runEnded($0);
            };
            if (Module.persistStore)
                Module.persistStore().then(ended, ended);
            else
                ended();
        },
        rc);
}

}  // namespace

int runWindowed(Engine& engine, const RunConfig& c) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = false;
    attrs.depth = true;
    attrs.stencil = false;
    attrs.antialias = false;
    attrs.premultipliedAlpha = false;
    attrs.preserveDrawingBuffer = false;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(kCanvas, &attrs);
    if (context <= 0 ||
        emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        logError("platform", "no WebGL 2 context on the page");
        return 1;
    }
    engine.service<AppServices>().opener = [](const std::string& url) { return openWebLink(url); };
    auto owned = makeGlRenderer();
    GlRenderer* gl = owned.get();
    if (!gl->ok()) return 1;

    // Lives as long as the page: the browser calls the frames after this function is gone.
    auto* page = new Page;
    thePage = page;
    page->engine = &engine;
    page->config = c;
    page->gl = gl;
    page->context = context;
    canvasPixels(page->width, page->height);
    emscripten_set_canvas_element_size(kCanvas, page->width, page->height);
    const Vec2 size(float(page->width), float(page->height));
    gl->setWindowOutput(page->width, page->height);
    engine.input().setScreenSize(size);
    page->input.attach(engine.input(), kCanvas);
    page->input.setCanvasPixels(size);
    gl->prepare(engine.scene());
    engine.setRenderer(std::move(owned));
    page->loop = std::make_unique<RunLoop>(engine, c.limits);
    page->last = emscripten_get_now() / 1000.0;
    // The frames run from the browser's frame callback; this call does not come back, and
    // everything on the caller's stack stays where it is.
    emscripten_set_main_loop_arg(frame, page, 0, 1);
    return 0;
}

}  // namespace engine

/// Called by the page script as the page is hidden or left: saves what is not saved yet.
extern "C" EMSCRIPTEN_KEEPALIVE int switchback_save_now() {
    if (!engine::thePage) return 0;
    return engine::thePage->engine->store().flush() ? 1 : 0;
}

/// Where the object `name` is shown on the canvas, in canvas pixels, for scripts that tap the
/// game's buttons by name (as a replay does); 0 when it is not shown.
extern "C" EMSCRIPTEN_KEEPALIVE int switchback_locate(const char* name, float* xy) {
    if (!engine::thePage) return 0;
    const auto at = engine::screenCentreOf(engine::thePage->engine->scene(), name);
    if (!at) return 0;
    xy[0] = at->x, xy[1] = at->y;
    return 1;
}

/// The text shown by the active object `name` (its Text), for scripts that check what the
/// page says; null when no such object shows a text. Valid until the next frame.
extern "C" EMSCRIPTEN_KEEPALIVE const char* switchback_text(const char* name) {
    if (!engine::thePage) return nullptr;
    const engine::GameObject* g = engine::thePage->engine->scene().Find(name);
    const engine::Text* text = g ? g->GetComponent<engine::Text>() : nullptr;
    return text ? text->text.c_str() : nullptr;
}

/// The world position and forward direction of the first object tagged `tag` (x, y, z, then
/// the direction's x, y, z), for scripts that check what the player's input did; 0 when none.
extern "C" EMSCRIPTEN_KEEPALIVE int switchback_pose(const char* tag, float* out) {
    if (!engine::thePage) return 0;
    const engine::GameObject* g = engine::thePage->engine->scene().FindWithTag(tag);
    if (!g) return 0;
    const engine::Vec3 p = g->transform().position(), f = g->transform().forward();
    const float values[6] = {p.x, p.y, p.z, f.x, f.y, f.z};
    for (int i = 0; i < 6; ++i) out[i] = values[i];
    return 1;
}
