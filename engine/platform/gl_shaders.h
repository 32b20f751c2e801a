#pragma once
// GLSL 3.30 sources of the renderer's programs (kept to the subset GLES 3 also accepts).

namespace engine::gl_shaders {

/// The lamp uniforms and the lampLight function, put in front of both lit stages.
extern const char* const kLampLight;
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowInstancedVertex;
extern const char* const kShadowFragment;
extern const char* const kFullscreenVertex;
extern const char* const kSkyFragment;
extern const char* const kUpscaleFragment;
extern const char* const kTilesVertex;
extern const char* const kHudOverSceneFragment;
extern const char* const kPostFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

/// Lamps (point and spot) lit per fragment at once.
inline constexpr int kMaxLamps = 8;

}  // namespace engine::gl_shaders
