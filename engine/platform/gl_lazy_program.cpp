/*
 * Compiles on the first request and remembers the attempt, so a failed program is not compiled
 * again.
 */
#include "engine/platform/gl_lazy_program.h"

namespace engine {

GlProgram* GlLazyProgram::get() {
    if (!tried_) {
        tried_ = true;
        GLint inUse = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &inUse);
        if (program_.build(name_, vertex_, fragment_)) {
            program_.use();
            GLint unit = 0;
            // Null names take no unit: a, null, b get 0 and 1.
            for (const char* sampler : samplers_)
                if (sampler) glUniform1i(program_.loc(sampler), unit++);
            glUseProgram(GLuint(inUse));
        }
    }
    return program_.id() ? &program_ : nullptr;
}

}  // namespace engine
