/*
 * Turns a pair of shader sources into a linked program and remembers its uniform locations. Each
 * source passes through inDialect and compile before build links the two stages, and either step
 * logs the driver's message when it fails. A GL context must be current throughout, including at
 * destruction.
 */
#include "engine/platform/gl_program.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {

// Shaders are written for GL 3.3 core: their version line becomes the dialect this GL speaks.
std::string inDialect(const char* src) {
    const size_t n = std::strlen(gl_api::kWrittenHeader);
    // A source that does not begin with exactly the expected header is passed on unchanged.
    if (std::strncmp(src, gl_api::kWrittenHeader, n) != 0) return src;
    return std::string(gl_api::kShaderHeader) + (src + n);
}

GLuint compile(const char* name, GLenum kind, const char* written) {
    const std::string source = inDialect(written);
    const char* src = source.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one byte, so there is room for the terminator even when the driver reports an
        // empty log.
        std::vector<char> text(size_t(len > 1 ? len : 1));
        glGetShaderInfoLog(s, GLsizei(text.size()), nullptr, text.data());
        logError("gl", std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                           " shader: " + text.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* name, const char* vs, const char* fs) {
    GLuint v = compile(name, GL_VERTEX_SHADER, vs);
    GLuint f = compile(name, GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return false;
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    // An attached shader is only marked for deletion here and goes away with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048];
        glGetProgramInfoLog(id_, sizeof text, nullptr, text);
        logError("gl", std::string(name) + " program: " + text);
        return false;
    }
    return true;
}

GLint GlProgram::loc(const char* u) {
    auto it = locs_.find(u);
    if (it != locs_.end()) return it->second;
    const GLint l = glGetUniformLocation(id_, u);
    // A result of -1 is stored as well, so a missing name is looked up only once; GL ignores
    // uniform calls made with it.
    locs_.emplace(u, l);
    return l;
}

}  // namespace engine
