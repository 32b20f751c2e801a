#pragma once
// A compiled and linked GL program with its uniform locations looked up once by name.

#include <string>
#include <unordered_map>

#include "engine/platform/gl_api.h"

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; on failure logs the compiler's message and returns false.
    bool build(const char* name, const char* vertexSource, const char* fragmentSource);
    GLuint id() const { return id_; }
    void use() const { glUseProgram(id_); }
    /// -1 when the program has no active uniform of that name.
    GLint loc(const char* uniform);

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locs_;
};

}  // namespace engine
