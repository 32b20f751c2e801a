/*
 * Creates and frees the images that passes draw into, and the depth textures shared with the
 * shadow pass. make() starts with free(), so one target can be remade at a new size without
 * leaking. The creating functions leave their new object bound, and make() also leaves its
 * framebuffer bound, so callers must bind again what they need.
 */
#include "engine/platform/gl_target.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

// Textures and renderbuffers have separate id spaces, so the flag set by make() picks the delete
// call. The reset to a default target makes a second call harmless.
void GlTarget::free() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (textures) {
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteTextures(1, &depth);
    } else {
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
    *this = GlTarget{};
}

GLuint glRenderbuffer(GLenum format, int w, int h, int samples) {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    return id;
}

GLuint glDepthTexture(int w, int h, bool compare) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // A shadow map is read through the hardware's depth comparison, filtered; a scene's depth
    // texture is read as plain values.
    const GLint filter = compare ? GL_LINEAR : GL_NEAREST;
    // The default minifying filter expects mipmaps, which are not made here; without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup then returns how much passes the test instead of a depth. With linear filtering, a
    // reference of 0.4 midway between stored depths 0.5, 0.5, 0.3 and 0.3 typically gives 0.5, a
    // soft edge.
    if (compare) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return id;
}

void GlTarget::make(int width, int height, int sampleCount, bool asTextures, bool withDepth) {
    free();
    // Set after free(), which resets these fields. The sample count is recorded for textures too
    // but affects only renderbuffers.
    w = width, h = height, samples = sampleCount, textures = asTextures;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (textures) {
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        if (withDepth) {
            depth = glDepthTexture(w, h, false);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        }
    } else {
        color = glRenderbuffer(GL_RGBA8, w, h, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        if (withDepth) {
            depth = glRenderbuffer(GL_DEPTH_COMPONENT24, w, h, samples);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
    }
    // An incomplete target is only logged; its ids and size stay set, so callers cannot tell from
    // the fields.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        logError("gl",
                 "render target " + std::to_string(w) + "x" + std::to_string(h) + " incomplete");
}

}  // namespace engine
