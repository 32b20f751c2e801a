#pragma once
// How frames are drawn on the GL at hand. A software rasteriser on a few cores shades a
// full-window pass several times slower than the processor composes it, and on two cores the
// kernel now and then queues its workers, woken together for each scene, on one core: there a
// scene drawn smaller is stretched to the output by the processor, and each worker is held to
// a core of its own. Chosen once, when the first renderer is made, from the GL's name, the
// cores the process may run on and SWITCHBACK_SOFTWARE_GL, and logged in one line; the
// renderer only does what it is told.

#include <memory>
#include <string>

namespace engine {

class GlRenderer;

struct RasterPolicy {
    /// The variable that overrides the choice: "auto" (or unset) decides by the GL's name and
    /// the cores, "on" draws as on a software rasteriser with few cores, "off" draws everything
    /// with the GL.
    static constexpr const char* kVariable = "SWITCHBACK_SOFTWARE_GL";

    /// A scene drawn smaller is stretched to the output by the processor instead of a GL pass.
    bool stretchOnCpu = false;
    /// Threads the processor's stretch shares its rows among (when it is on, or switched on).
    int stretchThreads = 1;
    /// The rasteriser's workers are each held to a core while the process has them to itself.
    bool holdRasteriserThreads = false;
    /// What the choice was made from, for the log line.
    std::string reason;

    /// The choice for a GL named `glName` (null when unknown) on `cores` cores, `desktopGl`
    /// false for a browser's GL (which has no processor's stretch), `setting` the variable's
    /// value (null when unset). An unknown setting counts as "auto", and the reason says so.
    static RasterPolicy choose(const char* glName, int cores, bool desktopGl, const char* setting);
    /// The one line the log gets.
    std::string describe() const;
};

/// The policy for this process's GL: chosen at the first call, which needs a current context,
/// and logged then.
const RasterPolicy& rasterPolicy();

/// A GL renderer (on the current context) drawing as rasterPolicy() says; check its ok().
std::unique_ptr<GlRenderer> makeGlRenderer();

}  // namespace engine
