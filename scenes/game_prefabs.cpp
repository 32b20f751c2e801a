/*
 * Builds the game's props as trees of named objects, with boxes, cylinders and a few other meshes
 * placed by code in metres relative to each root. A builder creates its root, gathers materials,
 * then hangs pieces on it through the part helper. On the bus, fixed details are fused into meshes
 * held in function statics, while pieces that turn or switch get an empty parent of their own.
 * That parent's name and pivot are what outside code works with: setDoorOpen, for one, takes a
 * door pivot that bus made. Renaming or re-parenting such an object therefore affects more than
 * looks.
 */
#include "scenes/game_prefabs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/prefab_kit.h"
#include "engine/render/textures.h"
#include "world/crossing_guard.h"

namespace game::prefabs {

namespace {
using engine::GameObject;
using engine::Light;
using engine::Mat4;
using engine::Material;
using engine::MaterialPtr;
using engine::MeshPtr;
using engine::Scene;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;
using engine::prefab_kit::emptyObject;
using engine::prefab_kit::lampMaterial;
using engine::prefab_kit::mergedBoxes;
using engine::prefab_kit::meshObject;
using engine::prefab_kit::part;
using engine::prefab_kit::sharedMaterial;
using engine::prefab_kit::unitBox;
using engine::prefab_kit::unitCylinder;
using engine::prefab_kit::unitSphere;
namespace mesh_kit = engine::mesh_kit;
namespace textures = engine::textures;
}  // namespace

GameObject& bus(Scene& s, Vec4 bodyColor, Vec4 stripeColor, Vec4 roofColor) {
    GameObject& root = s.CreateGameObject("Bus");
    Transform* r = &root.transform();
    // Body, stripe and roof materials are made anew on each call because their colours are
    // arguments; two buses can then differ in livery while using the same meshes.
    auto body = Material::make("bus body", bodyColor);
    body->smoothness = 0.6f;
    auto stripe = Material::make("bus stripe", stripeColor);
    stripe->smoothness = 0.5f;
    auto roof = Material::make("bus roof", roofColor);
    auto glass = sharedMaterial("bus glass", {0.15f, 0.2f, 0.25f, 1});
    glass->smoothness = 0.9f;
    auto trim = sharedMaterial("bus trim", {0.12f, 0.12f, 0.13f, 1});
    auto tyre = sharedMaterial("tyre", {0.06f, 0.06f, 0.06f, 1});
    auto rim = sharedMaterial("rim", {0.7f, 0.7f, 0.72f, 1});
    auto tail = sharedMaterial("tail lamp", {0.45f, 0.03f, 0.03f, 1});
    tail->smoothness = 0.8f;

    // Nearly all later positions derive from these four numbers. The body spans floorY to floorY +
    // h, that is 0.4 to 3.2 m, its sides lie at x = ±1.25 and its ends at z = ±6.
    const float w = 2.5f, len = 12.0f, floorY = 0.4f, h = 2.8f;
    // The shell: a box with rounded upright corners, a roof cap and a dark skirt.
    static const MeshPtr shell = mesh_kit::roundedBox({w, h, len}, 0.32f, 3);
    // Function statics are filled by the first bus and reused by later ones, so their shape may
    // depend on constants only. A size taken from an argument would stay frozen at the first
    // call's value.
    static const MeshPtr roofCap = mesh_kit::roundedBox({w - 0.2f, 0.16f, len - 0.3f}, 0.25f, 3);
    part(s, "Body", shell, body, r, {0, floorY + h * 0.5f, 0}, Vec3(1));
    part(s, "Roof", roofCap, roof, r, {0, floorY + h + 0.08f, 0}, Vec3(1));
    part(s, "Bumper", unitBox(), trim, r, {0, floorY + 0.25f, len * 0.5f + 0.08f},
         {w - 0.1f, 0.4f, 0.22f});
    // The dark trim that never moves: the skirt, the rear bumper, an arch over each wheel and
    // the door mirrors on their stalks off both front corners, all one mesh.
    static const MeshPtr trimMesh = [&] {
        // Each pair is a box's centre and its full size, in the bus root's coordinates.
        std::vector<std::pair<Vec3, Vec3>> b = {
            {{0, floorY + 0.12f, 0}, {w + 0.02f, 0.24f, len - 0.7f}},
            {{0, floorY + 0.25f, -len * 0.5f - 0.08f}, {w - 0.1f, 0.4f, 0.22f}}};
        for (float x : {-1.0f, 1.0f}) {
            // The arches use the same len * 0.5 - 2.2 as the wheel hubs further down, giving z =
            // ±3.8. Move an axle and both places must change.
            for (float z : {-1.0f, 1.0f})
                b.push_back({{x * (w * 0.5f + 0.01f), floorY + 0.35f, z * (len * 0.5f - 2.2f)},
                             {0.03f, 0.16f, 1.35f}});
            // The factor x mirrors the layout for each side. On the right the mirror is centred at
            // 1.47 and its stalk, shifted 0.12 back towards the body, runs from 1.22 to 1.48, so
            // its inner end starts within the body's half width of 1.25.
            const Vec3 mirror{x * (w * 0.5f + 0.22f), floorY + h * 0.72f, len * 0.5f - 0.2f};
            b.push_back({mirror + Vec3(-x * 0.12f, 0.25f, 0), {0.26f, 0.05f, 0.05f}});
            b.push_back({mirror, {0.1f, 0.42f, 0.2f}});
        }
        return mergedBoxes(b, "bus trim");
    }();
    // Positions are already baked into the merged mesh, so the object itself stays at the root's
    // origin with scale 1. Any offset here would be added to every box.
    part(s, "Trim", trimMesh, trim, r, Vec3(0), Vec3(1));
    // The livery: a band along both sides under the windows and across the front.
    static const MeshPtr stripeMesh = mergedBoxes(
        {{{-(w * 0.5f + 0.005f), floorY + h * 0.42f, -0.3f}, {0.02f, 0.28f, len - 1.4f}},
         {{w * 0.5f + 0.005f, floorY + h * 0.42f, -0.3f}, {0.02f, 0.28f, len - 1.4f}},
         {{0, floorY + h * 0.3f, len * 0.5f + 0.005f}, {w - 0.7f, 0.2f, 0.02f}}},
        "bus stripe");
    part(s, "Stripe", stripeMesh, stripe, r, Vec3(0), Vec3(1));
    // Destination sign over the windscreen.
    part(s, "Sign", unitBox(), lampMaterial("indicator lamp", {1, 0.6f, 0.05f, 1}), r,
         {0, floorY + h * 0.93f, len * 0.5f + 0.015f}, {w - 0.9f, 0.22f, 0.02f});

    // Left at the root's origin, so the panes below can use the same coordinates as the body while
    // sharing one parent.
    GameObject& windows = emptyObject(s, "Windows", r, Vec3(0));
    Transform* wt = &windows.transform();
    part(s, "Windscreen", unitBox(), glass, wt, {0, floorY + h * 0.64f, len * 0.5f + 0.01f},
         {w - 0.45f, h * 0.44f, 0.05f});
    part(s, "Rear window", unitBox(), glass, wt, {0, floorY + h * 0.7f, -len * 0.5f - 0.01f},
         {w - 0.7f, h * 0.32f, 0.05f});
    // A row of side windows with the body's pillars between, none over a door.
    const float doorZ[2] = {len * 0.5f - 1.4f, -1.0f};
    const float pane = 1.2f, pillar = 0.16f;
    auto paneRow = [&](int side) {
        std::vector<std::pair<Vec3, Vec3>> panes;
        // Centres start at -4.85 and step by 1.36 while the pane's front edge stays short of 5.45.
        // That gives eight, the last at 4.67.
        for (float z = -len * 0.5f + 0.55f + pane * 0.5f; z + pane * 0.5f < len * 0.5f - 0.55f;
             z += pane + pillar) {
            bool overDoor = false;
            // A pane is dropped when its centre is closer to a door's than half a door plus half a
            // pane, 1.2 m. On the right that removes -2.13, -0.77 and 4.67 and leaves five; the
            // left side has no doors and keeps all eight.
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
        // The pivot sits 0.6 ahead of the door's centre, and the 1.2 m leaf is centred 0.6 behind
        // the pivot. The front door thus hinges at z = 5.2 and reaches back to 4.0, and turning
        // the pivot alone swings it about that edge.
        GameObject& pivot = emptyObject(s, name, r, {w * 0.5f + 0.03f, floorY, z + 0.6f});
        GameObject& leaf = part(s, "Leaf", unitBox(), glass, &pivot.transform(),
                                {0, h * 0.45f, -0.6f}, {0.06f, h * 0.9f, 1.2f});
        // The frame hangs from the scaled leaf, so these figures are fractions of the leaf's size,
        // not metres: a height of 1.0 is the full 2.52 m, and 0.06 along Z is about 7 cm.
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
        const Vec3 at{wh.x * (w * 0.5f - 0.15f), wheelR, wh.z * (len * 0.5f - 2.2f)};
        // The hub is neither turned nor scaled; the 90 degree turn that lays each cylinder on its
        // side belongs to the children. Rolling the hub about its own X axis therefore carries
        // tyre, rim and cap together. Its height equals the wheel radius, so the tyre rests on y =
        // 0.
        GameObject& hub = emptyObject(s, wh.name, r, at);
        part(s, "Tyre", unitCylinder(), tyre, &hub.transform(), Vec3(0),
             {2 * wheelR, 0.35f, 2 * wheelR}, {0, 0, 90});
        // Multiplying by wh.x pushes the rim outwards on either side. It ends 0.2 from the hub's
        // centre against the tyre's 0.175, and the cap ends at 0.21, so each shows in front of the
        // last.
        part(s, "Rim", unitCylinder(), rim, &hub.transform(), {wh.x * 0.1f, 0, 0},
             {0.62f, 0.2f, 0.62f}, {0, 0, 90});
        part(s, "Hub", unitCylinder(), tyre, &hub.transform(), {wh.x * 0.18f, 0, 0},
             {0.22f, 0.06f, 0.22f}, {0, 0, 90});
    }
    GameObject& head = emptyObject(s, "Headlight", r, {0, floorY + 0.62f, len * 0.5f + 0.06f});
    for (int side = -1; side <= 1; side += 2) {
        GameObject& l =
            part(s, "Lamp", unitBox(), lampMaterial("headlamp", {1, 0.97f, 0.85f, 1}),
                 &head.transform(), {float(side) * (w * 0.5f - 0.4f), 0, 0}, {0.45f, 0.26f, 0.05f});
        // The light sits on the lamp object itself, so the 8 degree pitch set below tilts the
        // lamp's box and its beam together.
        Light& spot = l.AddComponent<Light>();
        spot.type = Light::Type::Spot;
        spot.color = {1, 0.95f, 0.8f, 1};
        spot.intensity = 2.0f;
        spot.range = 40.0f;
        spot.spotAngleDeg = 50.0f;
        l.transform().setLocalEulerAngles({8, 0, 0});
    }
    // Tail lamps always show dark red; the brake lights glow over them.
    static const MeshPtr tailMesh = mergedBoxes(
        {{{-(w * 0.5f - 0.3f), floorY + 0.75f, -len * 0.5f - 0.03f}, {0.32f, 0.5f, 0.05f}},
         {{w * 0.5f - 0.3f, floorY + 0.75f, -len * 0.5f - 0.03f}, {0.32f, 0.5f, 0.05f}}},
        "bus tail lamps");
    part(s, "Tail lamps", tailMesh, tail, r, Vec3(0), Vec3(1));
    // Centred 0.03 further back than the tail lamps and of equal size, so the lit faces cover the
    // dark ones instead of sharing their plane. One parent lets both be switched at once.
    GameObject& brake = emptyObject(s, "BrakeLights", r, {0, floorY + 0.75f, -len * 0.5f - 0.06f});
    for (int side = -1; side <= 1; side += 2)
        part(s, "Lamp", unitBox(), lampMaterial("brake lamp", {1, 0.08f, 0.05f, 1}),
             &brake.transform(), {float(side) * (w * 0.5f - 0.3f), 0, 0}, {0.32f, 0.5f, 0.05f});
    // Indicators at the front and rear corners and high at the back, and a repeater on each
    // side, large enough to read from the chase camera.
    auto indicator = [&](const char* name, float side) {
        GameObject& ind = emptyObject(s, name, r, Vec3(0));
        const MaterialPtr amber = lampMaterial("indicator lamp", {1, 0.6f, 0.05f, 1});
        part(s, "Front", unitBox(), amber, &ind.transform(),
             {side * (w * 0.5f - 0.14f), floorY + 0.62f, len * 0.5f + 0.07f}, {0.24f, 0.2f, 0.05f});
        // Spans 1.45 to 1.75 m in height, just clear of the tail lamp below, which ends at 1.4.
        part(s, "Rear", unitBox(), amber, &ind.transform(),
             {side * (w * 0.5f - 0.3f), floorY + 1.2f, -len * 0.5f - 0.07f}, {0.32f, 0.3f, 0.05f});
        part(s, "High", unitBox(), amber, &ind.transform(),
             {side * (w * 0.5f - 0.2f), floorY + h - 0.15f, -len * 0.5f - 0.07f},
             {0.3f, 0.2f, 0.05f});
        part(s, "Side", unitBox(), amber, &ind.transform(),
             {side * (w * 0.5f + 0.03f), floorY + 0.62f, len * 0.5f - 1.0f}, {0.05f, 0.14f, 0.3f});
    };
    // These names differ in case and pattern; any lookup by name must spell them exactly so.
    indicator("Left-Ind", -1);
    indicator("right-ind", 1);
    return root;
}

void setDoorOpen(GameObject& doorPivot, float openness) {
    // The leaf runs back (-Z) from its hinge on the right side: turning it towards -heading
    // swings its free edge out to +X, away from the body.
    doorPivot.transform().setLocalEulerAngles({0, -100.0f * std::clamp(openness, 0.0f, 1.0f), 0});
}

GameObject& busStopShelter(Scene& s) {
    GameObject& root = s.CreateGameObject("Shelter");
    Transform* r = &root.transform();
    auto frame = sharedMaterial("shelter frame", {0.25f, 0.3f, 0.35f, 1});
    auto pane = sharedMaterial("shelter glass", {0.6f, 0.75f, 0.8f, 0.35f});
    // The glass colour has an alpha of 0.35; this flag marks the material as see-through.
    pane->transparent = true;
    for (int side = -1; side <= 1; side += 2)
        part(s, "Pillar", unitBox(), frame, r, {float(side) * 1.9f, 1.2f, -0.7f},
             {0.1f, 2.4f, 0.1f});
    part(s, "Back", unitBox(), pane, r, {0, 1.3f, -0.75f}, {3.8f, 2.0f, 0.04f});
    // The underside lies at 2.4 m, exactly the top of the pillars.
    part(s, "Roof", unitBox(), frame, r, {0, 2.45f, -0.2f}, {4.2f, 0.1f, 1.6f});
    part(s, "Bench", unitBox(), sharedMaterial("bench", {0.5f, 0.35f, 0.2f, 1}), r,
         {0, 0.45f, -0.45f}, {3.0f, 0.08f, 0.4f});
    part(s, "Sign post", unitCylinder(), frame, r, {2.4f, 1.3f, 0.2f}, {0.08f, 2.6f, 0.08f});
    part(s, "Sign", unitCylinder(), sharedMaterial("stop sign", {0.1f, 0.45f, 0.2f, 1}), r,
         {2.4f, 2.5f, 0.2f}, {0.6f, 0.04f, 0.6f}, {90, 0, 0});
    return root;
}

GameObject& train(Scene& s, int cars) {
    GameObject& root = s.CreateGameObject("Train");
    Transform* r = &root.transform();
    auto loco = sharedMaterial("locomotive", {0.15f, 0.35f, 0.2f, 1});
    auto coach = sharedMaterial("coach", {0.6f, 0.1f, 0.1f, 1});
    auto dark = sharedMaterial("train dark", {0.08f, 0.08f, 0.08f, 1});
    auto glass = sharedMaterial("bus glass", {0.15f, 0.2f, 0.25f, 1});
    const float carLen = 14.0f, gap = 1.0f;
    // Index 0 is the locomotive, hence the <=: two cars make three vehicles, at z = 0, -15 and
    // -30. A negative count still yields the locomotive alone. The root's origin is under the
    // locomotive's centre, not the middle of the train.
    for (int i = 0; i <= std::max(0, cars); ++i) {
        const float z = -float(i) * (carLen + gap);
        GameObject& car =
            emptyObject(s, i == 0 ? "Locomotive" : "Car " + std::to_string(i), r, {0, 0, z});
        Transform* c = &car.transform();
        part(s, "Shell", unitBox(), i == 0 ? loco : coach, c, {0, 2.3f, 0}, {3.0f, 3.2f, carLen});
        // One box runs through the shell and is 0.02 wider, so 1 cm of glass shows on each side;
        // being 2 m shorter, it stays hidden at the ends.
        part(s, "Windows", unitBox(), glass, c, {0, 2.8f, 0}, {3.02f, 0.9f, carLen - 2.0f});
        part(s, "Chassis", unitBox(), dark, c, {0, 0.55f, 0}, {2.6f, 0.5f, carLen - 1.0f});
        for (float wz : {-carLen * 0.35f, carLen * 0.35f})
            for (float wx : {-0.72f, 0.72f})
                part(s, "Wheel", unitCylinder(), dark, c, {wx, 0.45f, wz}, {0.9f, 0.15f, 0.9f},
                     {0, 0, 90});
    }
    // Runs after the loop because the lamp hangs from the locomotive and must appear once, at its
    // front end.
    if (Transform* l = r->Find("Locomotive"))
        meshObject(s, "Headlight", unitSphere(), lampMaterial("headlamp", {1, 0.97f, 0.85f, 1}), l,
                   {0, 3.3f, carLen * 0.5f + 0.02f})
            .transform()
            .setLocalScale(Vec3(0.35f));
    return root;
}

GameObject& crossingBarrier(Scene& s, float armLength) {
    GameObject& root = s.CreateGameObject("Barrier");
    Transform* r = &root.transform();
    part(s, "Post", unitBox(), sharedMaterial("barrier post", {0.3f, 0.3f, 0.3f, 1}), r,
         {0, 0.6f, 0}, {0.3f, 1.2f, 0.3f});
    GameObject& arm = emptyObject(s, "Arm", r, {0, 1.0f, 0});
    // One material serves every barrier, so a change made to it through one shows on all of them.
    static MaterialPtr striped = [] {
        auto m = Material::make("barrier arm");
        m->setMainTexture(
            textures::stripes(64, 8, 4, {0.9f, 0.1f, 0.1f, 1}, {0.95f, 0.95f, 0.95f, 1}));
        return m;
    }();
    // Centring the pole at half its length keeps its near end on the pivot for any armLength: 6 m
    // runs from 0 to 6.
    part(s, "Pole", unitBox(), striped, &arm.transform(), {armLength * 0.5f, 0, 0},
         {armLength, 0.12f, 0.12f});
    // Comes last because it is handed the root, which by now holds the "Arm" pivot to be posed.
    setBarrier(root, 0.0f);
    return root;
}

}  // namespace game::prefabs
