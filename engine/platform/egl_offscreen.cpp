/*
 * Sets up a desktop GL context without a window in stages (display, config, context, then a
 * pbuffer if one is needed) and stores each handle as soon as it exists, so the destructor can
 * undo a creation that stopped half way. create has to succeed before release and makeCurrent can
 * do anything; those two then hand the context from one thread to another, as EGL lets a context
 * be current on only one thread at a time. rendererName asks GL itself and so needs the context
 * current on the calling thread.
 */
#include "engine/platform/egl_offscreen.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>

namespace engine {

namespace {

// Matches whole names in a space-separated list, so a longer name that merely contains this one is
// passed over. A null list counts as empty.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

EglOffscreen::~EglOffscreen() {
    if (!display_) return;
    EGLDisplay d = display_;
    // Unbound first, because EGL puts off destroying a context or surface that is still current.
    eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(d, surface_);
    if (context_) eglDestroyContext(d, context_);
    eglTerminate(d);
}

bool EglOffscreen::create(std::string& error) {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    EGLDisplay d = EGL_NO_DISPLAY;
    bool surfaceless = false;
    if (hasExtension(client, "EGL_EXT_platform_base") &&
        hasExtension(client, "EGL_MESA_platform_surfaceless")) {
        d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        surfaceless = d != EGL_NO_DISPLAY;
    }
    EGLint major = 0, minor = 0;
    // Also taken when the surfaceless display exists but will not initialise; surfaceless is then
    // cleared so that a pbuffer config is asked for.
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
        surfaceless = false;
        d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
            error = "no EGL display";
            return false;
        }
    }
    // Set only once initialised: from here on a failed return leaves the clean-up to the
    // destructor.
    display_ = d;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL has no desktop GL";
        return false;
    }
    // Zero has to be spelled out, since EGL asks for window support when the attribute is left
    // away.
    const EGLint surfaceType = surfaceless ? 0 : EGL_PBUFFER_BIT;
    const EGLint configAttrs[] = {EGL_SURFACE_TYPE,
                                  surfaceType,
                                  EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // No match still counts as success in EGL, hence the test of count.
    if (!eglChooseConfig(d, configAttrs, &config, 1, &count) || count < 1) {
        error = "no EGL config for GL";
        return false;
    }
    const EGLint ctxAttrs[] = {EGL_CONTEXT_MAJOR_VERSION,
                               3,
                               EGL_CONTEXT_MINOR_VERSION,
                               3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
    EGLContext ctx = eglCreateContext(d, config, EGL_NO_CONTEXT, ctxAttrs);
    if (ctx == EGL_NO_CONTEXT) {
        error = "no GL 3.3 core context from EGL";
        return false;
    }
    context_ = ctx;
    EGLSurface s = EGL_NO_SURFACE;
    if (!surfaceless ||
        !hasExtension(eglQueryString(d, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        const EGLint pb[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        s = eglCreatePbufferSurface(d, config, pb);
        surface_ = s;
    }
    if (!eglMakeCurrent(d, s, s, ctx)) {
        error = "cannot make the EGL context current";
        return false;
    }
    return true;
}

bool EglOffscreen::release() {
    return display_ && eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool EglOffscreen::makeCurrent() {
    return context_ && eglMakeCurrent(display_, surface_, surface_, context_);
}

std::string EglOffscreen::rendererName() const {
    const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return s ? s : "";
}

}  // namespace engine
