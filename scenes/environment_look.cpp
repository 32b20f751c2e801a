/*
 * Reads how an environment looks from JSON into an EnvironmentLook, refusing values out of range.
 * readLook starts from the struct's defaults, so only the number and the title must be in the
 * file. The single-file loader goes through the parse function, and loadAllEnvironments hands that
 * loader to loadNumberedContent to gather the whole set.
 */
#include "scenes/environment_look.h"

#include "engine/core/content_reader.h"

namespace game {

namespace {

using namespace engine::content;
using engine::Vec4;

/// `[dark, light]`: the two colours a ground texture or the leaves vary between.
void readPair(const Json& obj, const char* key, Vec4& dark, Vec4& light) {
    // The two colours are given together or not at all; an absent key keeps both defaults.
    const Json* v = member(obj, "", key, false);
    if (!v) return;
    const std::string path = key;
    expectArray(*v, path);
    // Checked before indexing, as both entries are read unconditionally below.
    if (v->size() != 2) refuse(path, "expected 2 colours, dark and light");
    dark = toColor((*v)[0], indexed(path, 0));
    light = toColor((*v)[1], indexed(path, 1));
}

EnvironmentLook readLook(const Json& root) {
    expectObject(root, "",
                 {"environment", "title", "about", "grassColors", "rockColors", "roadColors",
                  "rockSlope", "trees", "otherTrees", "otherTreeShare", "leafColors", "barkColor",
                  "stoneColor", "skyTint", "dayFogColor"});
    EnvironmentLook e;
    readInt(root, "", "environment", e.number, 1, kEnvironmentCount, true);
    readString(root, "", "title", e.title, true);
    if (e.title.empty()) refuse("title", "must not be empty");
    std::string about;
    readString(root, "", "about", about);
    readPair(root, "grassColors", e.grassDark, e.grassLight);
    readPair(root, "rockColors", e.rockDark, e.rockLight);
    readPair(root, "roadColors", e.roadDark, e.roadLight);
    readNumber(root, "", "rockSlope", e.rockSlope);
    // Slope is 1 - n.y: 0 on flat ground, 1 on a vertical face, and both ends are refused. The
    // default 0.22 means n.y = 0.78, so rock starts at about 39 degrees.
    if (!(e.rockSlope > 0 && e.rockSlope < 1)) refuse("rockSlope", "must be between 0 and 1");
    // Both keys share one word list, so a new TreeKind needs its word added only here. The pairs
    // hold pointers so that readEnum writes into `e` itself.
    for (auto [key, kind] : {std::pair{"trees", &e.trees}, std::pair{"otherTrees", &e.otherTrees}})
        readEnum(root, "", key, *kind,
                 {{"pine", TreeKind::Pine},
                  {"broadleaf", TreeKind::Broadleaf},
                  {"scrub", TreeKind::Scrub}});
    readNumber(root, "", "otherTreeShare", e.otherTreeShare);
    // Both ends are allowed here: 0 plants none of the second kind, 1 makes every tree that kind.
    if (!(e.otherTreeShare >= 0 && e.otherTreeShare <= 1))
        refuse("otherTreeShare", "must be between 0 and 1");
    readPair(root, "leafColors", e.leavesDark, e.leavesLight);
    readColor(root, "", "barkColor", e.bark);
    readColor(root, "", "stoneColor", e.stone);
    readColor(root, "", "skyTint", e.skyTint, 2);
    readColor(root, "", "dayFogColor", e.dayFog);
    return e;
}

}  // namespace

engine::LoadResult<EnvironmentLook> parseEnvironmentLook(const std::string& text,
                                                         const std::string& file) {
    return engine::parseContent<EnvironmentLook>(text, file, readLook);
}

engine::LoadResult<EnvironmentLook> loadEnvironmentLook(const std::string& path) {
    return engine::loadContent(path, parseEnvironmentLook);
}

engine::LoadResult<std::vector<EnvironmentLook>> loadAllEnvironments(const std::string& dir) {
    // The pattern gives environment01.json, environment02.json and so on; the lambda supplies the
    // number stated inside each file, to be matched with the one in its name.
    return engine::loadNumberedContent<EnvironmentLook>(
        dir, "environment%02d.json", kEnvironmentCount, "environment", loadEnvironmentLook,
        [](const EnvironmentLook& e) { return e.number; });
}

}  // namespace game
