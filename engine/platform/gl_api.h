#pragma once
// The GL the renderer is written against: desktop OpenGL 3.3 core (through epoxy), or OpenGL ES
// 3.0 as a browser's WebGL 2 offers it. What differs between the two is chosen here, once.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// Named only on paths that OpenGL ES never takes (the processor's stretch, texture swizzles).
#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_TEXTURE_SWIZZLE_RGBA
#define GL_TEXTURE_SWIZZLE_RGBA 0x8E46
#endif
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl_api {

#ifdef __EMSCRIPTEN__
/// Desktop GL: texture swizzles, a software rasteriser that the processor may outrun.
inline constexpr bool kDesktop = false;
/// Put in place of every shader's "#version 330 core" line.
inline constexpr const char* kShaderHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
#else
inline constexpr bool kDesktop = true;
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

/// The version line every shader source is written with.
inline constexpr const char* kWrittenHeader = "#version 330 core\n";

}  // namespace engine::gl_api
