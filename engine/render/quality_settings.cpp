/*
 * Turns the quality presets' JSON text into a checked set of presets, keeps track of the level in
 * use, and works out the memory a frame's images need. Loading from a path goes through the same
 * text parser as parsing directly, so both apply the same checks to each preset. Installing a set
 * and choosing a level are separate steps that share one version counter, which caches compare to
 * notice either change.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>

#include "engine/core/content_reader.h"
#include "engine/core/log.h"

namespace engine {

namespace {

using namespace content;

QualityPreset readPreset(const Json& j, const std::string& path) {
    expectObject(
        j, path,
        {"name", "about", "renderScale", "shadowResolution", "shadowDistanceM", "msaaSamples",
         "drawDistanceM", "particleBudget", "lodScale", "detailScale", "pixelLamps", "trilinear"});
    QualityPreset p;
    readString(j, path, "name", p.name, true);
    if (p.name.empty()) refuse(join(path, "name"), "must not be empty");
    // Read into a local and dropped: the preset has no field for it.
    std::string about;
    readString(j, path, "about", about);
    readNumber(j, path, "renderScale", p.renderScale);
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(p.renderScale >= 0.25f && p.renderScale <= 1))
        refuse(join(path, "renderScale"), "must be from 0.25 to 1");
    readInt(j, path, "shadowResolution", p.shadowResolution, 0, 8192);
    // The shadow map's side halves cleanly down its mip chain only as a power of two.
    if (p.shadowResolution & (p.shadowResolution - 1))
        refuse(join(path, "shadowResolution"), "must be 0 or a power of two");
    readNonNegative(j, path, "shadowDistanceM", p.shadowDistance);
    readInt(j, path, "msaaSamples", p.msaaSamples, 0, 16);
    readPositive(j, path, "drawDistanceM", p.drawDistance);
    readNumber(j, path, "particleBudget", p.particleBudget);
    if (!(p.particleBudget >= 0 && p.particleBudget <= 1))
        refuse(join(path, "particleBudget"), "must be from 0 to 1");
    readPositive(j, path, "lodScale", p.lodScale);
    readPositive(j, path, "detailScale", p.detailScale);
    readBool(j, path, "pixelLamps", p.pixelLamps);
    readBool(j, path, "trilinear", p.trilinear);
    return p;
}

QualitySettings::Presets readPresets(const Json& root) {
    expectObject(root, "", {"about", "presets"});
    std::string about;
    readString(root, "", "about", about);
    const Json& list = *member(root, "", "presets", true);
    expectArray(list, "presets");
    QualitySettings::Presets out;
    // The array's size is fixed, so the count must match before the loop below indexes into it.
    if (list.size() != out.size())
        refuse("presets", "expected " + std::to_string(out.size()) + " presets, found " +
                              std::to_string(list.size()));
    // Position in the list decides the level: the first entry becomes level 0.
    for (size_t i = 0; i < list.size(); ++i) out[i] = readPreset(list[i], indexed("presets", i));
    return out;
}

}  // namespace

void QualitySettings::setPresets(const Presets& presets) {
    presets_ = presets;
    ++version_;
}

void QualitySettings::setLevel(int level) {
    if (level < 0 || level >= kLevels)
        logWarn("render", "quality level " + std::to_string(level) + " out of range 0..5: clamped");
    level_ = std::clamp(level, 0, kLevels - 1);
    // Goes up even when the level ends unchanged, so setting the same level again also makes
    // caches rebuild.
    ++version_;
}

uint64_t renderTargetBytes(const QualitySettings::Presets& presets, int width, int height,
                           int level) {
    const QualityPreset& q = presets[size_t(std::clamp(level, 0, QualitySettings::kLevels - 1))];
    // Negative sizes become 0 before the unsigned cast, which would otherwise wrap them to huge
    // values; widening first keeps the product out of int overflow.
    const uint64_t pixels = uint64_t(std::max(0, width)) * uint64_t(std::max(0, height));
    constexpr uint64_t kColourAndDepth = 4 + 4;
    const uint64_t samples = uint64_t(std::max(1, q.msaaSamples));
    // For 1920 x 1080 with 4 samples and a 1024 shadow map: 66,355,200 for the scene, 16,588,800
    // each for the resolved copy and the output, 4,194,304 for the shadow, 103,727,104 bytes in
    // all.
    uint64_t bytes = pixels * kColourAndDepth * samples;       // the scene
    if (q.msaaSamples > 0) bytes += pixels * kColourAndDepth;  // its resolved copy
    bytes += pixels * kColourAndDepth;                         // the output image
    const uint64_t shadow = uint64_t(std::max(0, q.shadowResolution));
    return bytes + shadow * shadow * 4;
}

LoadResult<QualitySettings::Presets> parseQualityPresets(const std::string& text,
                                                         const std::string& file) {
    return parseContent<QualitySettings::Presets>(text, file, readPresets);
}

LoadResult<QualitySettings::Presets> loadQualityPresets(const std::string& path) {
    return loadContent(path, parseQualityPresets);
}

}  // namespace engine
