#pragma once
// An image the renderer draws into: a framebuffer with a colour and (usually) a depth
// attachment, held as textures when later passes sample it, else as renderbuffers (which may
// be multisampled).

#include "engine/platform/gl_api.h"

namespace engine {

struct GlTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    bool textures = false;
    int w = 0, h = 0, samples = 0;

    /// Frees what the target holds and makes it anew. Without `depth` it has colour only (the
    /// output, where only the HUD is drawn).
    void make(int width, int height, int sampleCount, bool asTextures, bool withDepth = true);
    /// Frees the GL objects; the target is empty again.
    void free();
};

/// Storage of one format, multisampled when samples > 0.
GLuint glRenderbuffer(GLenum format, int w, int h, int samples);
/// A depth texture, set up for shadow comparisons when `compare`.
GLuint glDepthTexture(int w, int h, bool compare);

}  // namespace engine
