#pragma once
// A GL 3.3 core context without a window, through EGL on Mesa (surfaceless where the driver
// offers it, else a small pbuffer): off-screen frames for screenshots, tests and benchmarks.

#include <string>

namespace engine {

class EglOffscreen {
public:
    EglOffscreen() = default;
    ~EglOffscreen();
    EglOffscreen(const EglOffscreen&) = delete;
    EglOffscreen& operator=(const EglOffscreen&) = delete;

    /// Creates the context and makes it current; false (and `error`) when EGL has no display
    /// or no GL 3.3 core context to give.
    bool create(std::string& error);
    bool valid() const { return context_ != nullptr; }
    /// Lets go of the context on this thread, so another thread can take it with makeCurrent.
    bool release();
    /// Makes the context current on this thread.
    bool makeCurrent();
    /// The GL renderer string (e.g. the software rasteriser's name).
    std::string rendererName() const;

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
};

}  // namespace engine
