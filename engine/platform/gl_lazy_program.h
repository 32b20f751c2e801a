#pragma once
// A program a frame may not need (shadows off, no particles, no post pass): compiled on first
// use, or ahead of the first frame when a scene will use it, so a run never pays for the rest.

#include <array>

#include "engine/platform/gl_program.h"

namespace engine {

class GlLazyProgram {
public:
    /// The sources must outlive the program; `samplers` are set to units 0, 1, ... once built
    /// (null: none).
    GlLazyProgram(const char* name, const char* vertex, const char* fragment,
                  std::array<const char*, 3> samplers = {})
        : name_(name), vertex_(vertex), fragment_(fragment), samplers_(samplers) {}

    /// The program, built now if it was not yet (the program in use stays in use); null when it
    /// failed to build.
    GlProgram* get();

private:
    const char* name_;
    const char* vertex_;
    const char* fragment_;
    std::array<const char*, 3> samplers_;
    GlProgram program_;
    bool tried_ = false;
};

}  // namespace engine
