/*
 * Builds the materials for a level's objects and ground. Each palette constructor creates its
 * materials in the initializer list, then its body adds what a colour alone cannot give:
 * transparency, smoothness or a texture. WorldPalette takes its tree and stone colours from the
 * environment's look and fixes the rest here, while groundMaterial() turns the same look into one
 * terrain material.
 */
#include "scenes/level_palette.h"

#include <iterator>

#include "engine/render/textures.h"
#include "scenes/ground_weather.h"

namespace game::level_build {

using engine::Material;
using engine::Vec4;

namespace {

// The number of entries can change freely, because shirt() reads it from the array.
const Vec4 kShirts[] = {{0.2f, 0.4f, 0.8f, 1},
                        {0.75f, 0.25f, 0.2f, 1},
                        {0.25f, 0.6f, 0.3f, 1},
                        {0.7f, 0.6f, 0.2f, 1},
                        {0.5f, 0.3f, 0.6f, 1}};

}  // namespace

RoutePalette::RoutePalette()
    : bay(Material::make("stop bay", {0.95f, 0.8f, 0.15f, 0.55f})),
      warehouseWalls(Material::make("warehouse walls", {0.62f, 0.55f, 0.45f, 1})),
      warehouseRoof(Material::make("warehouse roof", {0.35f, 0.2f, 0.15f, 1})),
      checkpointFlag(Material::make("checkpoint flag", {0.1f, 0.6f, 0.95f, 1})),
      checkpointPost(Material::make("checkpoint post", {0.9f, 0.9f, 0.9f, 1})) {
    // Goes with the 0.55 alpha in the bay's colour; the other route colours have an alpha of 1.
    bay->transparent = true;
}

// Wraps round the table, so 7 gives entry 2 of the five. A negative n becomes a large unsigned
// number before the remainder is taken, so the index still stays in range.
Vec4 RoutePalette::shirt(int n) {
    return kShirts[size_t(n) % std::size(kShirts)];
}

WorldPalette::WorldPalette(const EnvironmentLook& look)
    : bark(Material::make("bark", look.bark)),
      leavesDark(Material::make("leaves dark", look.leavesDark)),
      leavesLight(Material::make("leaves light", look.leavesLight)),
      wood(Material::make("fence wood", {0.55f, 0.42f, 0.28f, 1})),
      rock(Material::make("rock", look.stone)),
      water(Material::make("water", {0.18f, 0.38f, 0.5f, 0.6f})),
      concrete(Material::make("concrete", {0.62f, 0.6f, 0.57f, 1})),
      steel(Material::make("rail steel", {0.45f, 0.42f, 0.4f, 1})),
      sleeper(Material::make("sleeper", {0.32f, 0.24f, 0.18f, 1})),
      crate(Material::make("crate", {0.6f, 0.45f, 0.25f, 1})),
      barrel(Material::make("barrel", {0.2f, 0.35f, 0.6f, 1})),
      cone(Material::make("cone", {0.95f, 0.45f, 0.1f, 1})),
      signBoard(Material::make("sign board", {0.1f, 0.45f, 0.2f, 1})),
      post(Material::make("post", {0.4f, 0.4f, 0.42f, 1})),
      banner(Material::make("finish banner", {0.9f, 0.9f, 0.9f, 1})),
      flagA(Material::make("flag red", {0.85f, 0.12f, 0.1f, 1})),
      flagB(Material::make("flag yellow", {0.95f, 0.8f, 0.1f, 1})) {
    rock->setMainTexture(engine::textures::rock(64));
    water->transparent = true;
    water->smoothness = 0.9f;
    banner->setMainTexture(
        engine::textures::checker(64, 8, {0.05f, 0.05f, 0.05f, 1}, {0.95f, 0.95f, 0.95f, 1}));
}

engine::MaterialPtr groundMaterial(const EnvironmentLook& look) {
    auto ground = Material::make("ground", Vec4(1), Material::Shading::Terrain);
    const GroundTextures tex = groundTextures(look);
    // Each slot has a fixed role in the blend: cover, then rock, then road. Swapping two would
    // draw one kind of ground in place of another.
    ground->setTexture("_MainTex", tex.cover);
    ground->setTexture("_Tex1", tex.rock);
    ground->setTexture("_Tex2", tex.road);
    return ground;
}

}  // namespace game::level_build
