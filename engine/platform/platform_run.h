#pragma once
// The program's two rendered runs: a window driven by real time, or off-screen frames of 1/60 s
// (a screenshot of the last one). Both load nothing: the engine has its first scene already,
// and both stop by the same rule as a headless run (engine/core/run_loop.h).

#include <functional>
#include <future>
#include <memory>
#include <string>

#include "engine/core/run_loop.h"
#include "engine/input/input.h"

namespace engine {

class Engine;
struct OffscreenParts;

/// The off-screen context and renderer, being made on a thread of their own (the driver loads
/// and the programs build while the content loads and the first scene is made).
class OffscreenStart {
public:
    /// Starts making them for images of width x height pixels.
    OffscreenStart(int width, int height);
    ~OffscreenStart();
    OffscreenStart(const OffscreenStart&) = delete;
    OffscreenStart& operator=(const OffscreenStart&) = delete;
    /// Waits for them and makes the context current on this thread; null (and `error`) when
    /// there is no context or the renderer failed.
    std::unique_ptr<OffscreenParts> take(std::string& error);

private:
    std::future<std::unique_ptr<OffscreenParts>> parts_;
};

struct RunConfig {
    int width = 1280;  ///< window points, or image pixels off-screen
    int height = 720;
    RunLimits limits;        ///< when the run stops, as every run loop decides
    std::string screenshot;  ///< off-screen runs: PNG of the last frame; empty: none
    /// Frames per second the windowed loop never exceeds (a still menu stays on one core).
    double maxFps = 60.0;
    /// What the program does once the run has ended, given its exit code; returns the final
    /// code. Called by a run whose frames outlive the call that started them (a browser's
    /// frame callback); a run that returns leaves it to its caller.
    std::function<int(int rc)> finish;
};

/// Opens a window and runs until quit or a limit; returns the exit code (1 when no window
/// could be opened).
int runWindowed(Engine& engine, const RunConfig& config);
/// Renders off-screen through EGL; without a frame or time limit renders one frame. Returns
/// the exit code (1 when no context or the screenshot cannot be written). Takes its context
/// and renderer from `started` when given (made for the config's size), else makes them.
int runOffscreen(Engine& engine, const RunConfig& config, OffscreenStart* started = nullptr);
/// Whether a window can be shown: a display server is named in the environment.
bool haveDisplay();
/// The kind of device the program runs on: a phone or a tablet (played by touch) or a
/// desktop. Known before the first scene is made, so that scene is made for the device.
Platform hostPlatform();

}  // namespace engine
