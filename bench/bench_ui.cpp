// UI figures: building a cockpit HUD's draw list, and one event pass with two fingers held.

#include <benchmark/benchmark.h>

#include "bench/figures.h"
#include "engine/core/engine.h"
#include "engine/ui/ui_builder.h"

namespace {

namespace ui = engine::ui;

// A driving HUD: pedals, wheel, gear and camera buttons, a brake meter, a radial gauge, the
// clock, the cash and speed texts (one outlined), as the level scenes build it.
void buildHud(engine::Scene& s) {
    auto& sp = s.engine().service<engine::UiSprites>();
    engine::Canvas& hud = ui::makeCanvas(s, "HUD");
    ui::makeImage(hud, "Accelerator", ui::Layout::at(ui::kBottomRight, {-40, 40}, {100, 170}),
                  sp.pedal());
    ui::makeImage(hud, "Brake", ui::Layout::at(ui::kBottomRight, {-180, 40}, {100, 140}),
                  sp.pedal());
    ui::makeImage(hud, "Steering", ui::Layout::at(ui::kBottomLeft, {40, 40}, {260, 260}),
                  sp.wheel());
    const char* buttons[] = {"Drive", "Reverse", "Reset",  "Camera",
                             "Pause", "Horn",    "Lights", "Indicator"};
    // Each button sits 100 units left of the one before and is 90 wide, which leaves a gap of 10:
    // the offsets run from -20 for i = 0 to -720 for i = 7.
    for (int i = 0; i < 8; ++i)
        ui::makeButton(hud, buttons[i],
                       ui::Layout::at(ui::kTopRight, {-20.0f - 100 * float(i), -20}, {90, 90}),
                       buttons[i]);
    ui::makeSlider(hud, "SliderBrake", ui::Layout::at(ui::kRight, {-40, 0}, {300, 30}), 0, 1, 0.4f,
                   false);
    auto& gauge =
        ui::makeImage(hud, "Gauge", ui::Layout::at(ui::kBottom, {0, 20}, {160, 160}), sp.circle());
    gauge.type = engine::Image::Type::Filled;
    gauge.fillAmount = 0.6f;
    ui::makeText(hud, "Timer", ui::Layout::at(ui::kTop, {0, -130}, {200, 60}), "02 : 45", 48)
        .outline = true;
    ui::makeText(hud, "Cash", ui::Layout::at(ui::kTopLeft, {20, -20}, {300, 50}), "12500", 40);
    ui::makeText(hud, "Speed", ui::Layout::at(ui::kBottom, {0, 80}, {120, 50}), "54", 40);
}

// Both benchmarks call this before their timed loop, so scene loading and the first frame stay out
// of the figure.
void loadHud(engine::Engine& eng) {
    eng.scenes().registerScene("Hud", buildHud);
    eng.loadFirstScene("Hud");
    eng.frame(1.0 / 60);
}

void ui_hud_draw_list_us(benchmark::State& state) {
    engine::Engine eng;
    loadHud(eng);
    engine::UiSystem& ui = eng.scene().service<engine::UiSystem>();
    engine::UiDrawList list;
    for (auto _ : state) {
        ui.buildDrawList({1920, 1080}, list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    // An almost empty HUD would be quick to draw, so fewer than 500 vertices or no command at all
    // turns the run into an error instead of a time.
    if (list.vertices.size() < 500 || list.commands.empty())
        state.SkipWithError("HUD drew too little");
}
// The printed unit comes from the _us suffix; the reporter converts the run's time to seconds
// first, so changing Unit here does not change the figure.
BENCHMARK(ui_hud_draw_list_us)->Unit(benchmark::kMicrosecond);

// Two fingers held on the pedals, one of them moving, as while driving.
void ui_event_pass_two_fingers_us(benchmark::State& state) {
    engine::Engine eng;
    loadHud(eng);
    engine::Input& in = eng.input();
    in.setScreenSize({1280, 720});
    engine::UiSystem& ui = eng.scene().service<engine::UiSystem>();
    int downs = 0;
    // The name must match the one buildHud gives the pedal.
    auto& trig = ui::eventTrigger(*eng.scene().Find("Brake"));
    trig.addListener(engine::PointerEventKind::PointerDown,
                     [&](const engine::PointerEventData&) { ++downs; });
    in.pointerDown(1, {1150, 600});
    in.pointerDown(2, {1010, 620});
    // Delivers both presses before timing starts, so the loop measures fingers already held.
    in.beginFrame();
    ui.processPointers();
    float x = 1010;
    for (auto _ : state) {
        // x climbs by one from 1010 to 1021, drops to 1005 and climbs again, so finger 2 really
        // moves on each pass but stays within 1005 to 1021.
        x = x > 1020 ? 1005 : x + 1;
        in.pointerMove(2, {x, 620});
        in.beginFrame();
        ui.processPointers();
    }
    // One press in total shows that finger 2 landed on the brake and that moving it did not press
    // again; finger 1 has no counter, so it is checked by being over the UI.
    if (downs != 1 || !ui.isPointerOverUi(1))
        state.SkipWithError("fingers did not reach the pedals");
}
BENCHMARK(ui_event_pass_two_fingers_us)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int c, char** v) {
    return bench::runFigures(c, v);
}
