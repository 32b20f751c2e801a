#pragma once
// The ordered list of graphics quality presets (0 lowest .. 5 highest) and the one in use, an
// engine service: each engine has its own, so a test's engine starts from level 3 and the
// defaults whatever another engine chose. Setting a level applies every value of its preset at
// once; the renderer and the particle systems read their engine's current preset each frame.
// The presets are content, read at start from assets/quality/presets.json (format in
// assets/quality/README.md); until a set is installed every level holds the defaults below.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/load_result.h"

namespace engine {

struct QualityPreset {
    std::string name;
    float renderScale = 1.0f;      ///< fraction of the window's pixels rendered, 0.25..1
    int shadowResolution = 1024;   ///< sun shadow map side in texels; 0: no shadows
    float shadowDistance = 60.0f;  ///< metres from the camera that receive the sun shadow
    int msaaSamples = 0;           ///< multisample anti-aliasing samples; 0: off
    float drawDistance = 500.0f;   ///< metres beyond which objects are not drawn
    float particleBudget = 1.0f;   ///< fraction of each particle system's maximum kept alive
    float lodScale = 1.0f;         ///< stretches the distances where meshes turn coarser
    float detailScale = 1.0f;      ///< stretches the draw distance of small things (scenery)
    bool pixelLamps = true;        ///< lamps lit per pixel; else per vertex, cheaper and softer
    /// Textures blend their two nearest sizes; else they read the nearest one, half the work
    /// of a software rasteriser's texturing.
    bool trilinear = true;
};

class QualitySettings final : public EngineService {
public:
    static constexpr int kLevels = 6;
    using Presets = std::array<QualityPreset, kLevels>;
    explicit QualitySettings(Engine&) {}
    const Presets& presets() const { return presets_; }
    /// Installs the presets read from content; the level stays, its values change with them.
    void setPresets(const Presets& presets);
    int level() const { return level_; }
    const QualityPreset& current() const { return presets_[size_t(level_)]; }
    /// Applies preset `level` (clamped to 0..5); a level out of range is logged.
    void setLevel(int level);
    /// Changes on each setLevel and setPresets, so caches (the shadow map) know to rebuild.
    uint64_t version() const { return version_; }

private:
    Presets presets_{};
    int level_ = 3;
    uint64_t version_ = 1;
};

/// The most memory the images a frame is drawn into may take: the scene at the full output
/// size (the adaptive scale may reach it) with its multisamples and depth, the resolved scene,
/// the output image and the sun's shadow map. A size beyond it is refused before anything opens.
inline constexpr uint64_t kMaxRenderTargetBytes = uint64_t(1) << 30;
/// What the images of a `width` x `height` output at level `level` of `presets` take, bytes.
uint64_t renderTargetBytes(const QualitySettings::Presets& presets, int width, int height,
                           int level);
/// Reads and validates the presets file: exactly six presets, lowest first.
LoadResult<QualitySettings::Presets> loadQualityPresets(const std::string& path);
/// Same, from text already read; `file` names it in errors.
LoadResult<QualitySettings::Presets> parseQualityPresets(const std::string& text,
                                                         const std::string& file);

}  // namespace engine
