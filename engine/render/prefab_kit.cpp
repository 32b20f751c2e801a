/*
 * Builds the game's objects (vehicles, trees, people, street furniture, particle emitters) as
 * small hierarchies of scaled unit primitives. Unit meshes, merged bus parts and named materials
 * live in function statics and are shared between copies, so a change to one of them shows on
 * every object using it. Moving parts hang from unscaled empty pivots placed at their hinge or
 * axle, and the setters pose them by writing a local rotation, finding limbs and the barrier arm
 * by child name. Emitters copy their look from the engine's ParticleLooks when they are made, so
 * presets have to be installed before that.
 */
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

// Shared meshes and materials: built once, used by every copy of a prefab in every scene
// (tinting one of these tints them all; a prefab's own paint, like a bus body, is its own).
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
// A cone (leaves): a cylinder whose top ring is pulled into the tip.
const MeshPtr& unitCone() {
    // The cylinder is centred on the origin, so the vertices with y > 0 are those of its top end.
    // Moving them onto the axis shrinks the top cap to a point as well. The normals still describe
    // upright walls at that stage and have to be rebuilt.
    static const MeshPtr m = [] {
        auto c = mesh_kit::cylinder(0.5f, 1.0f, 10);
        for (Vec3& p : c->positions)
            if (p.y > 0) p.x = p.z = 0;
        c->recalculateNormals();
        return c;
    }();
    return m;
}

// Finds a material by name alone. The colour and shading count only on the first call with a name;
// later calls get the existing material whatever they pass, so two looks need two names. The cache
// keeps every entry until the program ends.
MaterialPtr shared(const char* name, Vec4 color, Material::Shading s = Material::Shading::Lit) {
    static std::vector<MaterialPtr> cache;
    for (auto& m : cache)
        if (m->name == name) return m;
    cache.push_back(Material::make(name, color, s));
    return cache.back();
}

MaterialPtr lamp(const char* name, Vec4 color) {
    auto m = shared(name, color, Material::Shading::Unlit);
    // Written on every call, also when the material came from the cache, so the colour passed last
    // sets the glow of all lamps with this name.
    m->emission = Vec3(color);
    return m;
}

// Position, scale and angles are all in the parent's space. A parent that is itself scaled passes
// its scale on, so a child's numbers become fractions of that parent's size.
GameObject& part(Scene& s, std::string name, const MeshPtr& mesh, const MaterialPtr& mat,
                 Transform* parent, Vec3 pos, Vec3 scale, Vec3 eulerDeg = Vec3(0)) {
    GameObject& g = meshObject(s, std::move(name), mesh, mat, parent, pos);
    g.transform().setLocalScale(scale);
    if (eulerDeg != Vec3(0)) g.transform().setLocalEulerAngles(eulerDeg);
    return g;
}

// Boxes given by centre and size, merged into one mesh: parts that never move apart are drawn
// as one.
MeshPtr mergedBoxes(const std::vector<std::pair<Vec3, Vec3>>& boxes, const char* name) {
    // Each box is scaled first and moved second; the other order would stretch its offset from the
    // origin too. The result is in the frame the centres were given in, so its object belongs at
    // that frame's origin with scale 1.
    auto m = std::make_shared<Mesh>();
    m->name = name;
    for (const auto& [centre, size] : boxes)
        m->append(*unitBox(), glm::scale(glm::translate(Mat4(1), centre), size));
    return m;
}

GameObject& empty(Scene& s, std::string name, Transform* parent, Vec3 pos) {
    GameObject& g = s.CreateGameObject(std::move(name), parent);
    g.transform().setLocalPosition(pos);
    return g;
}

// A linear congruential generator that wraps at 32 bits. The low bits of such a generator repeat
// quickly, so only the upper 24 are used, giving 0 up to but not including 1. State 0 gives about
// 0.236 on its first call.
float rnd(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
}

}  // namespace

GameObject& meshObject(Scene& s, std::string name, MeshPtr mesh, MaterialPtr mat, Transform* parent,
                       Vec3 pos) {
    GameObject& g = s.CreateGameObject(std::move(name), parent);
    g.transform().setLocalPosition(pos);
    g.AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return g;
}

// Builds a bus whose origin lies on the ground at mid-length, with +Z to the front and +X to the
// right. Body, stripe and roof paint are made anew for each bus; glass, tyres and lamps are
// shared. The order of the children is free, but doors, wheels, brake lights and indicators need
// their own objects because they move or switch separately.
GameObject& bus(Scene& s, Vec4 bodyColor, Vec4 stripeColor, Vec4 roofColor) {
    GameObject& root = s.CreateGameObject("Bus");
    Transform* r = &root.transform();
    auto body = Material::make("bus body", bodyColor);
    body->smoothness = 0.6f;
    auto stripe = Material::make("bus stripe", stripeColor);
    stripe->smoothness = 0.5f;
    auto roof = Material::make("bus roof", roofColor);
    auto glass = shared("bus glass", {0.15f, 0.2f, 0.25f, 1});
    // Set on the shared material, which the train's windows use under the same name.
    glass->smoothness = 0.9f;
    auto trim = shared("bus trim", {0.12f, 0.12f, 0.13f, 1});
    auto tyre = shared("tyre", {0.06f, 0.06f, 0.06f, 1});
    auto rim = shared("rim", {0.7f, 0.7f, 0.72f, 1});
    auto tail = shared("tail lamp", {0.45f, 0.03f, 0.03f, 1});
    tail->smoothness = 0.8f;

    // The body spans heights 0.4 to 3.2. These must stay the same for every bus: the static meshes
    // below are built on the first call only and would ignore a size that changed later.
    const float w = 2.5f, len = 12.0f, floorY = 0.4f, h = 2.8f;
    // The shell: a box with rounded upright corners, a roof cap and a dark skirt.
    static const MeshPtr shell = mesh_kit::roundedBox({w, h, len}, 0.32f, 3);
    static const MeshPtr roofCap = mesh_kit::roundedBox({w - 0.2f, 0.16f, len - 0.3f}, 0.25f, 3);
    part(s, "Body", shell, body, r, {0, floorY + h * 0.5f, 0}, Vec3(1));
    part(s, "Roof", roofCap, roof, r, {0, floorY + h + 0.08f, 0}, Vec3(1));
    part(s, "Bumper", unitBox(), trim, r, {0, floorY + 0.25f, len * 0.5f + 0.08f},
         {w - 0.1f, 0.4f, 0.22f});
    // The dark trim that never moves: the skirt, the rear bumper, an arch over each wheel and
    // the door mirrors on their stalks off both front corners, all one mesh.
    static const MeshPtr trimMesh = [&] {
        std::vector<std::pair<Vec3, Vec3>> b = {
            {{0, floorY + 0.12f, 0}, {w + 0.02f, 0.24f, len - 0.7f}},
            {{0, floorY + 0.25f, -len * 0.5f - 0.08f}, {w - 0.1f, 0.4f, 0.22f}}};
        for (float x : {-1.0f, 1.0f}) {
            // The arches sit at z = +-3.8, the same len * 0.5 - 2.2 that places the wheels further
            // down; move both together.
            for (float z : {-1.0f, 1.0f})
                b.push_back({{x * (w * 0.5f + 0.01f), floorY + 0.35f, z * (len * 0.5f - 2.2f)},
                             {0.03f, 0.16f, 1.35f}});
            // x is the side, so -x * 0.12 shifts the stalk inwards on either one. On the right the
            // mirror is centred at 1.47 and the stalk covers 1.22 to 1.48, which sinks it slightly
            // into the body wall at 1.25.
            const Vec3 mirror{x * (w * 0.5f + 0.22f), floorY + h * 0.72f, len * 0.5f - 0.2f};
            b.push_back({mirror + Vec3(-x * 0.12f, 0.25f, 0), {0.26f, 0.05f, 0.05f}});
            b.push_back({mirror, {0.1f, 0.42f, 0.2f}});
        }
        return mergedBoxes(b, "bus trim");
    }();
    // The merged mesh already holds bus coordinates, hence no offset and no scale.
    part(s, "Trim", trimMesh, trim, r, Vec3(0), Vec3(1));
    // The livery: a band along both sides under the windows and across the front.
    static const MeshPtr stripeMesh = mergedBoxes(
        {{{-(w * 0.5f + 0.005f), floorY + h * 0.42f, -0.3f}, {0.02f, 0.28f, len - 1.4f}},
         {{w * 0.5f + 0.005f, floorY + h * 0.42f, -0.3f}, {0.02f, 0.28f, len - 1.4f}},
         {{0, floorY + h * 0.3f, len * 0.5f + 0.005f}, {w - 0.7f, 0.2f, 0.02f}}},
        "bus stripe");
    part(s, "Stripe", stripeMesh, stripe, r, Vec3(0), Vec3(1));
    // Destination sign over the windscreen.
    part(s, "Sign", unitBox(), lamp("indicator lamp", {1, 0.6f, 0.05f, 1}), r,
         {0, floorY + h * 0.93f, len * 0.5f + 0.015f}, {w - 0.9f, 0.22f, 0.02f});

    GameObject& windows = empty(s, "Windows", r, Vec3(0));
    Transform* wt = &windows.transform();
    part(s, "Windscreen", unitBox(), glass, wt, {0, floorY + h * 0.64f, len * 0.5f + 0.01f},
         {w - 0.45f, h * 0.44f, 0.05f});
    part(s, "Rear window", unitBox(), glass, wt, {0, floorY + h * 0.7f, -len * 0.5f - 0.01f},
         {w - 0.7f, h * 0.32f, 0.05f});
    // A row of side windows with the body's pillars between, none over a door.
    const float doorZ[2] = {len * 0.5f - 1.4f, -1.0f};
    const float pane = 1.2f, pillar = 0.16f;
    // Lays panes from back to front at 1.36 m intervals, keeping 0.55 m clear at both ends. That
    // gives eight positions, z = -4.85 to 4.67. The left side (-1) keeps them all; the right loses
    // -2.13, -0.77 and 4.67 to the doors and keeps five.
    auto paneRow = [&](int side) {
        std::vector<std::pair<Vec3, Vec3>> panes;
        for (float z = -len * 0.5f + 0.55f + pane * 0.5f; z + pane * 0.5f < len * 0.5f - 0.55f;
             z += pane + pillar) {
            bool overDoor = false;
            // Two spans overlap when their centres are closer than the sum of their half widths:
            // 0.6 for a door leaf plus 0.6 for a pane. The pane at 3.31 is 1.29 from the front
            // door at 4.6, so it stays.
            for (float d : doorZ)
                overDoor = overDoor || (side > 0 && std::fabs(z - d) < 0.6f + pane * 0.5f);
            if (!overDoor)
                panes.push_back({{float(side) * (w * 0.5f + 0.01f), floorY + h * 0.7f, z},
                                 {0.04f, h * 0.34f, pane}});
        }
        return mergedBoxes(panes, side < 0 ? "bus panes left" : "bus panes right");
    };
    static const MeshPtr leftPanes = paneRow(-1), rightPanes = paneRow(1);
    part(s, "Left windows", leftPanes, glass, wt, Vec3(0), Vec3(1));
    part(s, "Right windows", rightPanes, glass, wt, Vec3(0), Vec3(1));

    // Doors hinge at their front edge on the right (+X) side: two glass leaves in a dark frame.
    auto door = [&](const char* name, float z) {
        // The pivot stands on the hinge line, 0.6 ahead of the door's centre, and the leaf hangs
        // 0.6 behind it. Turning the pivot therefore swings the leaf about its front edge instead
        // of its middle.
        GameObject& pivot = empty(s, name, r, {w * 0.5f + 0.03f, floorY, z + 0.6f});
        GameObject& leaf = part(s, "Leaf", unitBox(), glass, &pivot.transform(),
                                {0, h * 0.45f, -0.6f}, {0.06f, h * 0.9f, 1.2f});
        // A child of the scaled leaf, so these are fractions of 0.06 x 2.52 x 1.2 m: a depth of
        // 0.06 here is a bar about 0.07 m wide.
        part(s, "Frame", unitBox(), trim, &leaf.transform(), {0.2f, 0, 0}, {0.5f, 1.0f, 0.06f});
        part(s, "Frame", unitBox(), trim, &leaf.transform(), {0.2f, -0.1f, 0}, {0.5f, 0.04f, 1.0f});
    };
    door("FrontDoor", doorZ[0]);
    door("BackDoor", doorZ[1]);

    const float wheelR = 0.5f;
    const struct {
        const char* name;
        float x, z;
    } wheels[] = {
        {"Wheel FL", -1, 1}, {"Wheel FR", 1, 1}, {"Wheel RL", -1, -1}, {"Wheel RR", 1, -1}};
    for (const auto& wh : wheels) {
        // The centre is one wheel radius above the ground, so the tyre just touches y = 0.
        const Vec3 at{wh.x * (w * 0.5f - 0.15f), wheelR, wh.z * (len * 0.5f - 2.2f)};
        GameObject& hub = empty(s, wh.name, r, at);
        // Scale acts before rotation: the cylinder stands along Y, so the middle number is the
        // tyre's width, and the quarter turn about Z then lays its axis along X. The hub object
        // itself stays unscaled and unrotated, free to be turned without distorting the wheel.
        part(s, "Tyre", unitCylinder(), tyre, &hub.transform(), Vec3(0),
             {2 * wheelR, 0.35f, 2 * wheelR}, {0, 0, 90});
        // Pushed outwards by wh.x * 0.1, the rim's outer face lies 0.2 from the wheel's centre,
        // just proud of the tyre's 0.175. The hub cap goes out to 0.21 in the same way.
        part(s, "Rim", unitCylinder(), rim, &hub.transform(), {wh.x * 0.1f, 0, 0},
             {0.62f, 0.2f, 0.62f}, {0, 0, 90});
        part(s, "Hub", unitCylinder(), tyre, &hub.transform(), {wh.x * 0.18f, 0, 0},
             {0.22f, 0.06f, 0.22f}, {0, 0, 90});
    }
    GameObject& head = empty(s, "Headlight", r, {0, floorY + 0.62f, len * 0.5f + 0.06f});
    for (int side = -1; side <= 1; side += 2) {
        GameObject& l =
            part(s, "Lamp", unitBox(), lamp("headlamp", {1, 0.97f, 0.85f, 1}), &head.transform(),
                 {float(side) * (w * 0.5f - 0.4f), 0, 0}, {0.45f, 0.26f, 0.05f});
        Light& spot = l.AddComponent<Light>();
        spot.type = Light::Type::Spot;
        spot.color = {1, 0.95f, 0.8f, 1};
        spot.intensity = 2.0f;
        spot.range = 40.0f;
        spot.spotAngleDeg = 50.0f;
        // Tips the lamp's +Z axis 8 degrees downwards. From its height of 1.02 m that axis meets
        // level ground about 7 m ahead.
        l.transform().setLocalEulerAngles({8, 0, 0});
    }
    // Tail lamps always show dark red; the brake lights glow over them.
    static const MeshPtr tailMesh = mergedBoxes(
        {{{-(w * 0.5f - 0.3f), floorY + 0.75f, -len * 0.5f - 0.03f}, {0.32f, 0.5f, 0.05f}},
         {{w * 0.5f - 0.3f, floorY + 0.75f, -len * 0.5f - 0.03f}, {0.32f, 0.5f, 0.05f}}},
        "bus tail lamps");
    part(s, "Tail lamps", tailMesh, tail, r, Vec3(0), Vec3(1));
    // These lie 0.03 m behind the tail lamps and have the same size, so they cover them when shown
    // instead of flickering in the same plane. Their material is shared by all buses: switch this
    // object, not the material, to light one bus.
    GameObject& brake = empty(s, "BrakeLights", r, {0, floorY + 0.75f, -len * 0.5f - 0.06f});
    for (int side = -1; side <= 1; side += 2)
        part(s, "Lamp", unitBox(), lamp("brake lamp", {1, 0.08f, 0.05f, 1}), &brake.transform(),
             {float(side) * (w * 0.5f - 0.3f), 0, 0}, {0.32f, 0.5f, 0.05f});
    // Indicators at the front and rear corners and high at the back, and a repeater on each
    // side, large enough to read from the chase camera.
    auto indicator = [&](const char* name, float side) {
        // The group sits at the bus's origin, so the lamp positions below are plain bus
        // coordinates and one object holds a whole side.
        GameObject& ind = empty(s, name, r, Vec3(0));
        // The destination sign uses this same material, so blinking by changing it would blink the
        // sign and every other bus too.
        const MaterialPtr amber = lamp("indicator lamp", {1, 0.6f, 0.05f, 1});
        part(s, "Front", unitBox(), amber, &ind.transform(),
             {side * (w * 0.5f - 0.14f), floorY + 0.62f, len * 0.5f + 0.07f}, {0.24f, 0.2f, 0.05f});
        part(s, "Rear", unitBox(), amber, &ind.transform(),
             {side * (w * 0.5f - 0.3f), floorY + 1.2f, -len * 0.5f - 0.07f}, {0.32f, 0.3f, 0.05f});
        part(s, "High", unitBox(), amber, &ind.transform(),
             {side * (w * 0.5f - 0.2f), floorY + h - 0.15f, -len * 0.5f - 0.07f},
             {0.3f, 0.2f, 0.05f});
        part(s, "Side", unitBox(), amber, &ind.transform(),
             {side * (w * 0.5f + 0.03f), floorY + 0.62f, len * 0.5f - 1.0f}, {0.05f, 0.14f, 0.3f});
    };
    indicator("Left-Ind", -1);
    indicator("right-ind", 1);
    return root;
}

// Sets the angle outright rather than adding to it, so repeated calls do not build up: 0 is shut,
// 0.5 gives -50 degrees, and anything past 1 stays at -100.
void setDoorOpen(GameObject& doorPivot, float openness) {
    // The leaf runs back (-Z) from its hinge on the right side: turning it towards -heading
    // swings its free edge out to +X, away from the body.
    doorPivot.transform().setLocalEulerAngles({0, -100.0f * std::clamp(openness, 0.0f, 1.0f), 0});
}

// The same seed and height give the same shape. Lean, heading and the two leaf shades are drawn
// from one sequence in that order, so a draw added in between changes every tree that follows from
// a seed.
GameObject& tree(Scene& s, float height, uint32_t seed) {
    GameObject& root = s.CreateGameObject("Tree");
    uint32_t st = seed;
    // Between -2 and +2 degrees; seed 0 draws 0.236 and leans by about -1.06.
    const float lean = (rnd(st) - 0.5f) * 4.0f;
    root.transform().setLocalEulerAngles({0, rnd(st) * 360.0f, lean});
    const float trunkH = height * 0.35f;
    part(s, "Trunk", unitCylinder(), shared("bark", {0.35f, 0.24f, 0.14f, 1}), &root.transform(),
         {0, trunkH * 0.5f, 0}, {height * 0.06f, trunkH, height * 0.06f});
    const Vec4 leafColor{0.12f + 0.08f * rnd(st), 0.32f + 0.1f * rnd(st), 0.1f, 1};
    // Green runs from 0.32 to 0.42, so 0.37 splits the trees into two halves. The first tree of
    // each half fixes the colour for its name, which keeps all foliage to two materials.
    auto leaves = shared(leafColor.y > 0.37f ? "leaves light" : "leaves dark", leafColor);
    // The cone's base rests on the trunk's top. For a height of 10 the trunk ends at 3.5, this
    // cone covers 3.5 to 9.5 and the upper one 7 to 11, so the finished tree is a tenth taller
    // than asked.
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
    // Squashes the rock, then cuts its underside flat: a vertex at -0.5 goes to -0.35 and is
    // raised to -0.15. With the size applied, the flat base lies 0.15 * size below the object's
    // origin, which beds the rock into the ground.
    for (Vec3& p : mesh->positions) p.y = std::max(p.y * 0.7f, -0.15f);
    // Has to follow both passes over the positions, since the sphere's own normals no longer fit.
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
    auto wood = shared("fence wood", {0.55f, 0.42f, 0.28f, 1});
    // Enough posts that no gap exceeds 2.5 m: a 6 m fence gets ceil(2.4) + 1 = 4 posts, 2 m apart.
    // The minimum of two also keeps posts - 1 from being zero in the division below. The fence
    // starts at the origin and runs along +Z.
    const int posts = std::max(2, int(std::ceil(length / 2.5f)) + 1);
    for (int i = 0; i < posts; ++i)
        part(s, "Post", unitBox(), wood, &root.transform(),
             {0, 0.6f, length * float(i) / float(posts - 1)}, {0.12f, 1.2f, 0.12f});
    for (float y : {0.5f, 1.0f})
        part(s, "Rail", unitBox(), wood, &root.transform(), {0, y, length * 0.5f},
             {0.06f, 0.12f, length});
    return root;
}

// The back pane stands at -Z and the open side faces +Z, with the origin on the ground. The stop
// sign is a thin cylinder turned a quarter about X so that its round faces look along Z.
GameObject& busStopShelter(Scene& s) {
    GameObject& root = s.CreateGameObject("Shelter");
    Transform* r = &root.transform();
    auto frame = shared("shelter frame", {0.25f, 0.3f, 0.35f, 1});
    auto pane = shared("shelter glass", {0.6f, 0.75f, 0.8f, 0.35f});
    pane->transparent = true;
    for (int side = -1; side <= 1; side += 2)
        part(s, "Pillar", unitBox(), frame, r, {float(side) * 1.9f, 1.2f, -0.7f},
             {0.1f, 2.4f, 0.1f});
    part(s, "Back", unitBox(), pane, r, {0, 1.3f, -0.75f}, {3.8f, 2.0f, 0.04f});
    part(s, "Roof", unitBox(), frame, r, {0, 2.45f, -0.2f}, {4.2f, 0.1f, 1.6f});
    part(s, "Bench", unitBox(), shared("bench", {0.5f, 0.35f, 0.2f, 1}), r, {0, 0.45f, -0.45f},
         {3.0f, 0.08f, 0.4f});
    part(s, "Sign post", unitCylinder(), frame, r, {2.4f, 1.3f, 0.2f}, {0.08f, 2.6f, 0.08f});
    part(s, "Sign", unitCylinder(), shared("stop sign", {0.1f, 0.45f, 0.2f, 1}), r,
         {2.4f, 2.5f, 0.2f}, {0.6f, 0.04f, 0.6f}, {90, 0, 0});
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
    // The remainder picks the trousers and the quotient the hair, so all six pairings can occur. A
    // shirt of (0.5, 0.5, 0.5) gives 1488 + 308 + 41 = 1837: remainder 1 is jeans, and 612 is
    // even, so dark hair. Names and colours share an index because the material cache goes by
    // name.
    auto trousers = shared(kTrouserNames[pick % 3], kTrousers[pick % 3]);
    auto hair = shared(kHairNames[(pick / 3) % 2], kHair[(pick / 3) % 2]);
    auto skin = shared("skin", {0.9f, 0.72f, 0.58f, 1});
    auto shoes = shared("shoes", {0.1f, 0.08f, 0.07f, 1});
    part(s, "Body", unitBox(), shirtMat, r, {0, 1.2f, 0}, {0.45f, 0.6f, 0.25f});
    part(s, "Hips", unitBox(), trousers, r, {0, 0.88f, 0}, {0.42f, 0.14f, 0.24f});
    GameObject& head = part(s, "Head", unitSphere(), skin, r, {0, 1.64f, 0}, Vec3(0.24f));
    // A child of the head, so its numbers are multiples of the head's 0.24 m: 0.12 raises it by
    // about 3 cm.
    part(s, "Hair", unitSphere(), hair, &head.transform(), {0, 0.12f, -0.06f}, {1.05f, 0.8f, 1.0f});
    for (int side = -1; side <= 1; side += 2) {
        // The arm's origin is the shoulder and the sleeve hangs below it, so rotating the arm
        // swings it from the shoulder. swingLimbs looks up these names.
        GameObject& arm =
            empty(s, side < 0 ? "LeftArm" : "RightArm", r, {float(side) * 0.3f, 1.48f, 0});
        part(s, "Sleeve", unitBox(), shirtMat, &arm.transform(), {0, -0.26f, 0},
             {0.13f, 0.52f, 0.13f});
        part(s, "Hand", unitSphere(), skin, &arm.transform(), {0, -0.58f, 0}, Vec3(0.12f));
        // The same at the hip, 0.9 m up: the shoe's sole ends at 0.9 - 0.85 - 0.05 = 0, on the
        // ground.
        GameObject& leg =
            empty(s, side < 0 ? "LeftLeg" : "RightLeg", r, {float(side) * 0.12f, 0.9f, 0});
        part(s, "Trouser", unitBox(), trousers, &leg.transform(), {0, -0.42f, 0},
             {0.17f, 0.84f, 0.17f});
        part(s, "Shoe", unitBox(), shoes, &leg.transform(), {0, -0.85f, 0.05f},
             {0.16f, 0.1f, 0.28f});
    }
    return root;
}

// Swings each arm with the opposite leg, as in walking. The phase is in radians and amp in
// degrees: at a quarter cycle with amp 30, the left arm and right leg are turned by 30 and the
// other two by -30. A limb that is not found is skipped.
void swingLimbs(GameObject& p, float phase, float amp) {
    const float a = std::sin(phase) * amp;
    const struct {
        const char* name;
        float sign;
    } limbs[] = {{"LeftArm", 1}, {"RightArm", -1}, {"LeftLeg", -1}, {"RightLeg", 1}};
    for (const auto& l : limbs)
        if (Transform* t = p.transform().Find(l.name)) t->setLocalEulerAngles({a * l.sign, 0, 0});
}

GameObject& train(Scene& s, int cars) {
    GameObject& root = s.CreateGameObject("Train");
    Transform* r = &root.transform();
    auto loco = shared("locomotive", {0.15f, 0.35f, 0.2f, 1});
    auto coach = shared("coach", {0.6f, 0.1f, 0.1f, 1});
    auto dark = shared("train dark", {0.08f, 0.08f, 0.08f, 1});
    auto glass = shared("bus glass", {0.15f, 0.2f, 0.25f, 1});
    const float carLen = 14.0f, gap = 1.0f;
    // The locomotive is number 0 and comes on top of the count, so 3 cars make four vehicles; zero
    // or a negative count leaves the locomotive alone.
    for (int i = 0; i <= std::max(0, cars); ++i) {
        // Vehicles trail towards -Z every 15 m, car 2 at -30, with the train's origin at the
        // locomotive's middle.
        const float z = -float(i) * (carLen + gap);
        GameObject& car =
            empty(s, i == 0 ? "Locomotive" : "Car " + std::to_string(i), r, {0, 0, z});
        Transform* c = &car.transform();
        part(s, "Shell", unitBox(), i == 0 ? loco : coach, c, {0, 2.3f, 0}, {3.0f, 3.2f, carLen});
        // Wider than the shell by 0.01 m a side, so one box shows as a window band on both flanks.
        part(s, "Windows", unitBox(), glass, c, {0, 2.8f, 0}, {3.02f, 0.9f, carLen - 2.0f});
        part(s, "Chassis", unitBox(), dark, c, {0, 0.55f, 0}, {2.6f, 0.5f, carLen - 1.0f});
        for (float wz : {-carLen * 0.35f, carLen * 0.35f})
            for (float wx : {-0.72f, 0.72f})
                part(s, "Wheel", unitCylinder(), dark, c, {wx, 0.45f, wz}, {0.9f, 0.15f, 0.9f},
                     {0, 0, 90});
    }
    if (Transform* l = r->Find("Locomotive"))
        meshObject(s, "Headlight", unitSphere(), lamp("headlamp", {1, 0.97f, 0.85f, 1}), l,
                   {0, 3.3f, carLen * 0.5f + 0.02f})
            .transform()
            .setLocalScale(Vec3(0.35f));
    return root;
}

GameObject& crossingBarrier(Scene& s, float armLength) {
    GameObject& root = s.CreateGameObject("Barrier");
    Transform* r = &root.transform();
    part(s, "Post", unitBox(), shared("barrier post", {0.3f, 0.3f, 0.3f, 1}), r, {0, 0.6f, 0},
         {0.3f, 1.2f, 0.3f});
    // The arm's origin is the hinge. The pole is centred half its length along +X, so it starts at
    // the hinge and the whole of it lifts when the arm turns.
    GameObject& arm = empty(s, "Arm", r, {0, 1.0f, 0});
    static MaterialPtr striped = [] {
        auto m = Material::make("barrier arm");
        m->setMainTexture(
            textures::stripes(64, 8, 4, {0.9f, 0.1f, 0.1f, 1}, {0.95f, 0.95f, 0.95f, 1}));
        return m;
    }();
    part(s, "Pole", unitBox(), striped, &arm.transform(), {armLength * 0.5f, 0, 0},
         {armLength, 0.12f, 0.12f});
    // Starts raised. The arm must exist by now, because setBarrier finds it by name.
    setBarrier(root, 0.0f);
    return root;
}

// Turns the arm about Z, from 85 degrees when raised (0) through 42.5 at half to level at 1;
// values outside that range are clamped. An object without a child called Arm is left alone.
void setBarrier(GameObject& barrier, float lowered) {
    if (Transform* arm = barrier.transform().Find("Arm"))
        arm->setLocalEulerAngles({0, 0, 85.0f * (1.0f - std::clamp(lowered, 0.0f, 1.0f))});
}

// Copies the preset once: place and angles go to the new object, the rest to the emitter through
// applyPreset. Changing the preset afterwards does not reach emitters already made.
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
    // Must follow particles(), which would otherwise overwrite it with the preset's box. With the
    // emitter pitched down, its local Y lies level and its local Z is vertical, so an area of (40,
    // 20, 30) becomes (40, 30, 2): the full ground area in a layer a tenth of the height thick.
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
