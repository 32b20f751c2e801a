/*
 * Decides once per process whether a software rasteriser gets help from the processor, and builds
 * renderers to match. makeGlRenderer() asks rasterPolicy(), whose first call reads the GL's name,
 * the usable cores and the environment variable, passes them to choose(), logs the result and
 * keeps it. Later renderers get the same policy without asking the GL again.
 */
#include "engine/platform/raster_policy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/job_queue.h"
#include "engine/core/log.h"
#include "engine/platform/gl_api.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/thread_spread.h"

namespace engine {

namespace {

// The prefix of the software rasteriser's worker threads' names.
constexpr const char* kRasteriserThreads = "llvmpipe-";

}  // namespace

RasterPolicy RasterPolicy::choose(const char* glName, int cores, bool desktopGl,
                                  const char* setting) {
    RasterPolicy p;
    // Set even when the stretch stays off, since it may be switched on later: 2 cores give 2
    // threads, 16 give 4.
    p.stretchThreads = std::clamp(cores, 1, 4);
    const std::string s = setting ? setting : "";
    const bool software =
        glName && (std::strstr(glName, "llvmpipe") || std::strstr(glName, "softpipe"));
    const std::string gl = std::string("GL \"") + (glName ? glName : "unknown") + "\", " +
                           std::to_string(cores) + (cores == 1 ? " core" : " cores");
    bool on = false;
    // Tested before the setting, so in a browser even "on" leaves the policy off.
    if (!desktopGl) {
        // A browser's GL reads no picture back in the order a window keeps it.
        p.reason = gl + ", a browser's GL";
    } else if (s == "on" || s == "off") {
        on = s == "on";
        p.reason = gl + ", " + kVariable + "=" + s;
    } else {
        // With many cores the rasteriser's own threads outrun the processor's stretch.
        on = software && cores <= 8;
        p.reason = gl;
        if (!s.empty() && s != "auto")
            p.reason += ", " + std::string(kVariable) + "=" + s + " unknown, taken as auto";
    }
    p.stretchOnCpu = on;
    p.holdRasteriserThreads = on;
    return p;
}

std::string RasterPolicy::describe() const {
    // With both switches on, 2 threads and the reason 'GL "llvmpipe", 2 cores', the part in
    // brackets reads: 2 threads, rasteriser threads held to cores; GL "llvmpipe", 2 cores.
    return std::string(stretchOnCpu ? "software rasteriser policy: stretch on the processor ("
                                    : "software rasteriser policy: off (") +
           (stretchOnCpu ? std::to_string(stretchThreads) + " threads, " : "") +
           (holdRasteriserThreads ? "rasteriser threads held to cores; " : "") + reason + ")";
}

const RasterPolicy& rasterPolicy() {
    static const RasterPolicy policy = [] {
        // A null name counts as no software rasteriser, so with the variable unset the policy is
        // off, and the static keeps that answer for the rest of the process.
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        RasterPolicy p = RasterPolicy::choose(name, usableCores(), gl_api::kDesktop,
                                              std::getenv(RasterPolicy::kVariable));
        logInfo("render", p.describe());
        return p;
    }();
    return policy;
}

std::unique_ptr<GlRenderer> makeGlRenderer() {
    auto gl = std::make_unique<GlRenderer>();
    const RasterPolicy& p = rasterPolicy();
    gl->setStretchOnCpu(p.stretchOnCpu);
    gl->setStretchThreads(p.stretchThreads);
    if (p.holdRasteriserThreads) {
        auto holder = std::make_unique<CoreHolder>(kRasteriserThreads);
        // A holder that holds nothing is dropped at the end of this block; otherwise the renderer
        // owns it from here on.
        if (holder->holding()) {
            logInfo("render", "rasteriser threads held to a core each");
            gl->holdThreads(std::move(holder));
        }
    }
    return gl;
}

}  // namespace engine
