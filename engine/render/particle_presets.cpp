/*
 * Turns the particle effects' JSON files into presets and copies a preset's settings onto an
 * emitter. Loading walks a fixed table of file names; each text passes through parseParticlePreset
 * to readPreset, and the first failure ends the load. Applying is a separate step that needs no
 * file, so it can be repeated for one emitter after another.
 */
#include "engine/render/particle_presets.h"

#include <utility>

#include "engine/core/content_reader.h"

namespace engine {

namespace {

using namespace content;

// Far beyond any effect's need, well short of a frame's worth of work at the highest budget.
constexpr long long kMostParticles = 20000;

ParticlePreset readPreset(const Json& j) {
    expectObject(j, "",
                 {"about", "position", "rotation", "shape", "boxSize", "coneAngleDeg", "startSpeed",
                  "startColor", "startSize", "startLifetime", "rateOverTime", "maxParticles",
                  "gravityModifier", "endSizeScale", "endAlphaScale", "stretched"});
    ParticlePreset p;
    ParticleSettings& s = p.settings;
    std::string about;
    // Read into a local that is then dropped: the note does not reach the preset.
    readString(j, "", "about", about);
    readVec3(j, "", "position", p.position);
    readVec3(j, "", "rotation", p.rotation);
    readEnum(j, "", "shape", s.shape,
             {{"point", ParticleSettings::Shape::Point},
              {"cone", ParticleSettings::Shape::Cone},
              {"box", ParticleSettings::Shape::Box}});
    readBoxSize(j, "", "boxSize", s.boxSize);
    readNonNegative(j, "", "coneAngleDeg", s.coneAngleDeg);
    // The angle is measured from forward, so 180 already covers the whole sphere.
    atMost("", "coneAngleDeg", s.coneAngleDeg, 180);
    readNonNegative(j, "", "startSpeed", s.startSpeed);
    readColor(j, "", "startColor", s.startColor);
    readPositive(j, "", "startSize", s.startSize);
    readPositive(j, "", "startLifetime", s.startLifetime);
    readNonNegative(j, "", "rateOverTime", s.rateOverTime);
    readInt(j, "", "maxParticles", s.maxParticles, 0, kMostParticles);
    readNumber(j, "", "gravityModifier", s.gravityModifier);
    readNonNegative(j, "", "endSizeScale", s.endSizeScale);
    readNonNegative(j, "", "endAlphaScale", s.endAlphaScale);
    atMost("", "endAlphaScale", s.endAlphaScale, 1);
    readBool(j, "", "stretched", s.stretched);
    return p;
}

}  // namespace

LoadResult<ParticlePreset> parseParticlePreset(const std::string& text, const std::string& file) {
    return parseContent<ParticlePreset>(text, file, readPreset);
}

LoadResult<ParticlePresets> loadParticlePresets(const std::string& dir) {
    LoadResult<ParticlePresets> result;
    // Filled apart from the result, so a failure at, say, the fourth file returns its error
    // without a half-filled set beside it.
    ParticlePresets set;
    const std::pair<const char*, ParticlePreset*> files[] = {
        {"rain.json", &set.rain},       {"snow.json", &set.snow},
        {"exhaust.json", &set.exhaust}, {"bus_exhaust.json", &set.busExhaust},
        {"dust.json", &set.dust},       {"sparks.json", &set.sparks},
    };
    for (const auto& [name, into] : files) {
        LoadResult<ParticlePreset> one = loadContent(dir + "/" + name, parseParticlePreset);
        if (!one) {
            result.error = one.error;
            return result;
        }
        *into = *one.value;
    }
    result.value = set;
    return result;
}

// Assigns just the ParticleSettings base of the emitter. Its material, cover test, seed, play
// state and living particles stay as they were, and the preset's position and rotation are left
// for the caller to put on the object.
void applyPreset(ParticleSystem& system, const ParticlePreset& preset) {
    static_cast<ParticleSettings&>(system) = preset.settings;
}

}  // namespace engine
