/*
 * Puts a level's props and roadside details into the world, standing on its terrain. buildProps()
 * follows the layout's list: a breaking prop becomes a stack of crates wired to its crash script,
 * and any other gets a mesh and one box collider, plus a rigid body if it can fall. buildDetails()
 * works from the route instead, spacing direction signs along it and raising the arch at the
 * finish. Both draw with the materials of the WorldPalette they are given.
 */
#include "scenes/level_props_builder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/physics/explosion_force.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/prefab_kit.h"
#include "rules/rigidscript.h"
#include "rules/scriptcrash.h"
#include "world/scroll_uv.h"

namespace game::level_build {

using engine::GameObject;
using engine::MaterialPtr;
using engine::MeshPtr;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;
namespace kit = engine::prefab_kit;
namespace mk = engine::mesh_kit;

namespace {

// A stack of crates held together until the bus hits it: then the crates fly apart in a
// small blast with dust and splinters, in slow motion.
void buildBreakable(Scene& s, GameObject& parent, const PropLayout& p, const TerrainData& t,
                    const WorldPalette& paint, BoxMeshes& boxes) {
    GameObject& g = child(s, p.type, parent);
    g.setTag(p.tag);
    placeAt(g, t.groundPoint(p.pose.position), p.pose.headingDeg);
    auto& crash = g.AddComponent<scriptcrash>();
    constexpr float kCrate = 0.8f;
    // The base of each crate, in three layers: three on the ground, two at 0.8 m and one at 1.6 m.
    const Vec3 spots[] = {{-0.42f, 0, 0},        {0.42f, 0, 0},         {0, 0, 0.42f},
                          {-0.2f, kCrate, 0.2f}, {0.22f, kCrate, 0.1f}, {0, 2 * kCrate, 0.15f}};
    int n = 0;
    for (Vec3 at : spots) {
        // Crate meshes are centred, so each is lifted by half its edge: the top one, based at 1.6
        // m, has its centre at 2.0 m.
        GameObject& crate =
            kit::meshObject(s, "Crate" + std::to_string(++n), boxes.box(Vec3(kCrate)), paint.crate,
                            &g.transform(), at + Vec3(0, kCrate * 0.5f, 0));
        crate.setTag(p.tag);
        crate.AddComponent<engine::BoxCollider>().size = Vec3(kCrate);
        // The crash script is handed each crate here; one left out of this list would not be known
        // to it as part of the stack.
        crash.childs.push_back(&crate.transform());
    }
    // Held in place as one body until the crash lets its crates go.
    g.AddComponent<engine::RigidBody>().setKinematic(true);
    GameObject& blast = child(s, "Sport Coupe", g);
    blast.transform().setLocalPosition({0, 0.6f, 0});
    blast.SetActive(false);  // the blast goes off when switched on: not now, only on the crash
    auto& force = blast.AddComponent<engine::ExplosionForce>();
    force.impulse = 150.0f;
    force.radius = 4.0f;
    force.setEnabled(false);
    // Only after the force is disabled may its object be active again. Reactivating it first would
    // set off the blast while the level is being built. From here on the component's own switch
    // holds it back.
    blast.SetActive(true);
    crash.particles = &kit::dust(s, &g.transform()).gameObject();
    crash.particles1 = &kit::sparks(s, &g.transform()).gameObject();
    // Dust and sparks are made in advance and kept inactive, so the stack shows neither while it
    // stands.
    crash.particles->SetActive(false);
    crash.particles1->SetActive(false);
}

}  // namespace

void buildProps(Scene& s, GameObject& world, const LevelLayout& L, const TerrainData& t,
                const WorldPalette& paint, BoxMeshes& boxes) {
    // A level without props gets no empty "Props" object.
    if (L.props.empty()) return;
    GameObject& root = child(s, "Props", world);
    for (const PropLayout& p : L.props) {
        // Breaking is tested before the type, so a breaking "barrel" is still built as a stack of
        // crates and its type serves only as the object's name.
        if (p.breaks) {
            buildBreakable(s, root, p, t, paint, boxes);
            continue;
        }
        // Defaults for a type not named below: a crate-coloured cube of 1 m with a mass of 20.
        Vec3 size{1, 1, 1};
        float mass = 20;
        MaterialPtr mat = paint.crate;
        MeshPtr mesh;
        if (p.type == "barrel") {
            size = {0.7f, 0.95f, 0.7f}, mass = 30, mat = paint.barrel;
            static MeshPtr barrelMesh;  // shared by every barrel of every level
            // The radius is half the 0.7 m width in `size` and the height is the same 0.95 m, so
            // the drawn barrel fills its collider. Change both together.
            if (!barrelMesh) barrelMesh = mk::cylinder(0.35f, 0.95f, 10);
            mesh = barrelMesh;
        } else if (p.type == "cone") {
            size = {0.4f, 0.7f, 0.4f}, mass = 2, mat = paint.cone;
            static MeshPtr coneMesh;
            if (!coneMesh) {
                coneMesh = std::make_shared<engine::Mesh>();
                // One cylinder, 1 m wide and 1 m tall, is scaled twice: into a base plate 0.4 m
                // wide and 0.06 m thick, centred on the origin, and a body 0.2 m wide reaching
                // from 0 to 0.6 m.
                auto c = mk::cylinder(0.5f, 1.0f, 8);
                coneMesh->append(*c, glm::scale(engine::Mat4(1), {0.4f, 0.06f, 0.4f}));
                coneMesh->append(*c, glm::scale(glm::translate(engine::Mat4(1), {0, 0.3f, 0}),
                                                {0.2f, 0.6f, 0.2f}));
            }
            mesh = coneMesh;
        } else if (p.type == "sign") {
            // No mesh is chosen, since a sign is drawn as a separate post and board further down.
            // This size serves its collider: the board's top edge, at 1.95 m, stays just inside
            // the 2 m height.
            size = {0.9f, 2.0f, 0.15f}, mass = 10, mat = paint.signBoard;
        } else {
            mesh = boxes.box(size);
        }
        GameObject& g = child(s, p.type.empty() ? std::string("Prop") : p.type, root);
        g.setTag(p.tag);
        placeAt(g, t.groundPoint(p.pose.position), p.pose.headingDeg);
        if (p.type == "sign") {
            kit::meshObject(s, "Post", boxes.box({0.1f, 1.6f, 0.1f}), paint.post, &g.transform(),
                            {0, 0.8f, 0});
            kit::meshObject(s, "Board", boxes.box({0.9f, 0.5f, 0.05f}), paint.signBoard,
                            &g.transform(), {0, 1.7f, 0});
        } else {
            // Box and barrel meshes are centred; the cone stands on its base plate.
            kit::meshObject(s, "Mesh", mesh, mat, &g.transform(),
                            {0, p.type == "cone" ? 0.03f : size.y * 0.5f, 0});
        }
        auto& box = g.AddComponent<engine::BoxCollider>();
        box.size = size;
        // The object's origin is on the ground, so the box is raised by half its height to rest
        // there too.
        box.center = {0, size.y * 0.5f, 0};
        // A prop that does not fall keeps only its collider, and its mass is not used. One that
        // does starts kinematic, so neither gravity nor a hit moves it while it stays so.
        if (p.falls) {
            auto& rb = g.AddComponent<engine::RigidBody>();
            rb.setMass(mass);
            rb.setKinematic(true);
            g.AddComponent<rigidscript>();
        }
    }
}

void buildDetails(Scene& s, GameObject& world, const LevelLayout& L, const TerrainData& t,
                  const WorldPalette& paint, BoxMeshes& boxes) {
    GameObject& root = child(s, "Details", world);
    const float length = L.routeLength();
    const float edge = L.road.widthM * 0.5f + L.road.shoulderM + 1.0f;
    // A direction sign every 400 m on the right verge, facing oncoming traffic.
    const long long signs = (long long)(std::max(0.0, double(length) - 250.0) / 400.0) + 2;
    float d = 150.0f;
    for (long long step = 0; step < signs && d < length - 100.0f; ++step, d += 400.0f) {
        const Vec2 p = L.pointAtDistance(d), tan = L.tangentAtDistance(d);
        // The tangent turned a quarter clockwise: a road heading along (0, 1) has its right side
        // at (1, 0).
        const Vec2 right{tan.y, -tan.x};
        const Vec2 at = p + right * edge;
        GameObject& sign = child(s, "DirectionSign", root);
        // Both parts of the tangent are negated, which turns the sign to face back along the
        // route.
        placeAt(sign, t.groundPoint(at), glm::degrees(std::atan2(-tan.x, -tan.y)));
        kit::meshObject(s, "Post", boxes.box({0.12f, 2.4f, 0.12f}), paint.post, &sign.transform(),
                        {0, 1.2f, 0});
        kit::meshObject(s, "Board", boxes.box({1.6f, 0.6f, 0.06f}), paint.signBoard,
                        &sign.transform(), {0, 2.3f, 0});
    }

    // The finish arch spans the road at the finish, with a flag on each post.
    const GroundBox& f = L.finish;
    GameObject& arch = child(s, "FinishArch", root);
    placeAt(arch, surfacePoint(t, f.centre), f.headingDeg);
    // At least 1 m beyond each road edge, even if the finish box is narrower: an 8 m road with a 6
    // m box gives a span of 10 m, with posts at -5 and 5.
    const float span = std::max(f.size.x, L.road.widthM + 2.0f);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * span * 0.5f;
        kit::meshObject(s, "Post", boxes.box({0.3f, 5.5f, 0.3f}), paint.post, &arch.transform(),
                        {x, 2.75f, 0});
        // Flags fly from 5.6 to 6.4 m, just above the 5.5 m posts, and start at the post's centre
        // line. The red one is on the arch's -X side.
        kit::meshObject(s, "Flag", boxes.box({0.05f, 0.8f, 1.2f}),
                        side < 0 ? paint.flagA : paint.flagB, &arch.transform(), {x, 6.0f, 0.6f});
    }
    // The chequered banner rolls along the arch.
    GameObject& banner = kit::meshObject(s, "Banner", boxes.box({span, 1.0f, 0.1f}), paint.banner,
                                         &arch.transform(), {0, 5.0f, 0});
    auto& roll = banner.AddComponent<ScrollUV>();
    roll.scrollSpeed_X = 0.25f;
    roll.scrollSpeed_Y = 0.0f;
}

}  // namespace game::level_build
