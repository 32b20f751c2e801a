#include "engine/render/prefab_kit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/light.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_presets.h"
#include "engine/render/particle_system.h"
#include "engine/render/textures.h"

namespace engine::prefab_kit {

namespace {

// A cone (leaves): a cylinder whose top ring is pulled into the tip.
const MeshPtr& unitCone() {
    static const MeshPtr m = [] {
        auto c = mesh_kit::cylinder(0.5f, 1.0f, 10);
        for (Vec3& p : c->positions)
            if (p.y > 0) p.x = p.z = 0;
        c->recalculateNormals();
        return c;
    }();
    return m;
}

float rnd(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
}

}  // namespace

const MeshPtr& unitBox() {
    static const MeshPtr m = mesh_kit::box(Vec3(1));
    return m;
}
const MeshPtr& unitCylinder() {
    static const MeshPtr m = mesh_kit::cylinder(0.5f, 1.0f, 14);
    return m;
}
const MeshPtr& unitSphere() {
    static const MeshPtr m = mesh_kit::sphere(0.5f, 12, 8);
    return m;
}

MaterialPtr sharedMaterial(const char* name, Vec4 color, Material::Shading s) {
    static std::vector<MaterialPtr> cache;
    for (auto& m : cache)
        if (m->name == name) return m;
    cache.push_back(Material::make(name, color, s));
    return cache.back();
}

MaterialPtr lampMaterial(const char* name, Vec4 color) {
    auto m = sharedMaterial(name, color, Material::Shading::Unlit);
    m->emission = Vec3(color);
    return m;
}

GameObject& part(Scene& s, std::string name, const MeshPtr& mesh, const MaterialPtr& mat,
                 Transform* parent, Vec3 pos, Vec3 scale, Vec3 eulerDeg) {
    GameObject& g = meshObject(s, std::move(name), mesh, mat, parent, pos);
    g.transform().setLocalScale(scale);
    if (eulerDeg != Vec3(0)) g.transform().setLocalEulerAngles(eulerDeg);
    return g;
}

MeshPtr mergedBoxes(const std::vector<std::pair<Vec3, Vec3>>& boxes, const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    for (const auto& [centre, size] : boxes)
        m->append(*unitBox(), glm::scale(glm::translate(Mat4(1), centre), size));
    return m;
}

GameObject& emptyObject(Scene& s, std::string name, Transform* parent, Vec3 pos) {
    GameObject& g = s.CreateGameObject(std::move(name), parent);
    g.transform().setLocalPosition(pos);
    return g;
}

GameObject& meshObject(Scene& s, std::string name, MeshPtr mesh, MaterialPtr mat, Transform* parent,
                       Vec3 pos) {
    GameObject& g = s.CreateGameObject(std::move(name), parent);
    g.transform().setLocalPosition(pos);
    g.AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return g;
}

GameObject& tree(Scene& s, float height, uint32_t seed) {
    GameObject& root = s.CreateGameObject("Tree");
    uint32_t st = seed;
    const float lean = (rnd(st) - 0.5f) * 4.0f;
    root.transform().setLocalEulerAngles({0, rnd(st) * 360.0f, lean});
    const float trunkH = height * 0.35f;
    part(s, "Trunk", unitCylinder(), sharedMaterial("bark", {0.35f, 0.24f, 0.14f, 1}),
         &root.transform(), {0, trunkH * 0.5f, 0}, {height * 0.06f, trunkH, height * 0.06f});
    const Vec4 leafColor{0.12f + 0.08f * rnd(st), 0.32f + 0.1f * rnd(st), 0.1f, 1};
    auto leaves = sharedMaterial(leafColor.y > 0.37f ? "leaves light" : "leaves dark", leafColor);
    part(s, "Leaves", unitCone(), leaves, &root.transform(), {0, trunkH + height * 0.3f, 0},
         {height * 0.45f, height * 0.6f, height * 0.45f});
    part(s, "Top", unitCone(), leaves, &root.transform(), {0, trunkH + height * 0.55f, 0},
         {height * 0.3f, height * 0.4f, height * 0.3f});
    return root;
}

GameObject& rock(Scene& s, float size, uint32_t seed) {
    // Each rock is its own lumpy sphere, so no two look the same.
    auto mesh = mesh_kit::sphere(0.5f, 10, 6);
    for (Vec3& p : mesh->positions) {
        const Vec3 n = glm::normalize(p);
        // Displacement by direction, so vertices at the same place (the texture seam, the
        // poles) move together and the surface stays closed.
        const float k =
            0.75f + 0.5f * textures::valueNoise(n.x * 2 + 3, n.z * 2 + n.y * 5 + 3, 64, seed);
        p = n * 0.5f * k;
    }
    for (Vec3& p : mesh->positions) p.y = std::max(p.y * 0.7f, -0.15f);
    mesh->recalculateNormals();
    static MaterialPtr mat = [] {
        auto m = Material::make("rock", {0.75f, 0.73f, 0.7f, 1});
        m->setMainTexture(textures::rock(64));
        return m;
    }();
    GameObject& g = meshObject(s, "Rock", mesh, mat);
    g.transform().setLocalScale(Vec3(size));
    return g;
}

GameObject& fence(Scene& s, float length) {
    GameObject& root = s.CreateGameObject("Fence");
    auto wood = sharedMaterial("fence wood", {0.55f, 0.42f, 0.28f, 1});
    const int posts = std::max(2, int(std::ceil(length / 2.5f)) + 1);
    for (int i = 0; i < posts; ++i)
        part(s, "Post", unitBox(), wood, &root.transform(),
             {0, 0.6f, length * float(i) / float(posts - 1)}, {0.12f, 1.2f, 0.12f});
    for (float y : {0.5f, 1.0f})
        part(s, "Rail", unitBox(), wood, &root.transform(), {0, y, length * 0.5f},
             {0.06f, 0.12f, length});
    return root;
}

GameObject& person(Scene& s, Vec4 shirt) {
    GameObject& root = s.CreateGameObject("Person");
    Transform* r = &root.transform();
    auto shirtMat = Material::make("shirt", shirt);
    // Trousers and hair follow from the shirt, so a crowd in varied shirts is varied
    // throughout, and the same shirt always comes with the same clothes. Few kinds of each:
    // every kind is a batch of its own to draw.
    const uint32_t pick = uint32_t(shirt.x * 97.0f) * 31u + uint32_t(shirt.y * 89.0f) * 7u +
                          uint32_t(shirt.z * 83.0f);
    static const char* const kTrouserNames[] = {"trousers", "jeans", "khaki"};
    static const Vec4 kTrousers[] = {
        {0.2f, 0.2f, 0.28f, 1}, {0.18f, 0.28f, 0.5f, 1}, {0.55f, 0.48f, 0.32f, 1}};
    static const char* const kHairNames[] = {"hair dark", "hair fair"};
    static const Vec4 kHair[] = {{0.12f, 0.08f, 0.06f, 1}, {0.7f, 0.55f, 0.32f, 1}};
    auto trousers = sharedMaterial(kTrouserNames[pick % 3], kTrousers[pick % 3]);
    auto hair = sharedMaterial(kHairNames[(pick / 3) % 2], kHair[(pick / 3) % 2]);
    auto skin = sharedMaterial("skin", {0.9f, 0.72f, 0.58f, 1});
    auto shoes = sharedMaterial("shoes", {0.1f, 0.08f, 0.07f, 1});
    part(s, "Body", unitBox(), shirtMat, r, {0, 1.2f, 0}, {0.45f, 0.6f, 0.25f});
    part(s, "Hips", unitBox(), trousers, r, {0, 0.88f, 0}, {0.42f, 0.14f, 0.24f});
    GameObject& head = part(s, "Head", unitSphere(), skin, r, {0, 1.64f, 0}, Vec3(0.24f));
    part(s, "Hair", unitSphere(), hair, &head.transform(), {0, 0.12f, -0.06f}, {1.05f, 0.8f, 1.0f});
    for (int side = -1; side <= 1; side += 2) {
        GameObject& arm =
            emptyObject(s, side < 0 ? "LeftArm" : "RightArm", r, {float(side) * 0.3f, 1.48f, 0});
        part(s, "Sleeve", unitBox(), shirtMat, &arm.transform(), {0, -0.26f, 0},
             {0.13f, 0.52f, 0.13f});
        part(s, "Hand", unitSphere(), skin, &arm.transform(), {0, -0.58f, 0}, Vec3(0.12f));
        GameObject& leg =
            emptyObject(s, side < 0 ? "LeftLeg" : "RightLeg", r, {float(side) * 0.12f, 0.9f, 0});
        part(s, "Trouser", unitBox(), trousers, &leg.transform(), {0, -0.42f, 0},
             {0.17f, 0.84f, 0.17f});
        part(s, "Shoe", unitBox(), shoes, &leg.transform(), {0, -0.85f, 0.05f},
             {0.16f, 0.1f, 0.28f});
    }
    return root;
}

void swingLimbs(GameObject& p, float phase, float amp) {
    const float a = std::sin(phase) * amp;
    const struct {
        const char* name;
        float sign;
    } limbs[] = {{"LeftArm", 1}, {"RightArm", -1}, {"LeftLeg", -1}, {"RightLeg", 1}};
    for (const auto& l : limbs)
        if (Transform* t = p.transform().Find(l.name)) t->setLocalEulerAngles({a * l.sign, 0, 0});
}

ParticleSystem& particles(Scene& s, const char* name, const ParticlePreset& preset,
                          Transform* parent) {
    ParticleSystem& p = s.CreateGameObject(name, parent).AddComponent<ParticleSystem>();
    p.transform().setLocalPosition(preset.position);
    p.transform().setLocalEulerAngles(preset.rotation);
    applyPreset(p, preset);
    return p;
}

namespace {

const ParticlePresets& looks(Scene& s) {
    return s.engine().service<ParticleLooks>().presets;
}

// A weather emitter faces down through a box lying flat: the box turns with it.
ParticleSystem& weather(Scene& s, const char* name, const ParticlePreset& preset, Vec3 area,
                        Transform* parent) {
    ParticleSystem& p = particles(s, name, preset, parent);
    p.boxSize = {area.x, area.z, area.y * 0.1f};
    return p;
}

}  // namespace

ParticleSystem& rain(Scene& s, Vec3 area, Transform* parent) {
    return weather(s, "Rain", looks(s).rain, area, parent);
}

ParticleSystem& snow(Scene& s, Vec3 area, Transform* parent) {
    return weather(s, "Snow", looks(s).snow, area, parent);
}

ParticleSystem& exhaustSmoke(Scene& s, Transform* parent) {
    return particles(s, "Exhaust", looks(s).exhaust, parent);
}

ParticleSystem& busExhaustSmoke(Scene& s, Transform* parent) {
    return particles(s, "Exhaust", looks(s).busExhaust, parent);
}

ParticleSystem& dust(Scene& s, Transform* parent) {
    return particles(s, "Dust", looks(s).dust, parent);
}

ParticleSystem& sparks(Scene& s, Transform* parent) {
    return particles(s, "Sparks", looks(s).sparks, parent);
}

}  // namespace engine::prefab_kit
