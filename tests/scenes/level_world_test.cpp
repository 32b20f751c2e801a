// A level's scene objects: the tree the level logic finds by name, heavy content made once on
// first activation, ground that physics and rendering both cover, props held until hit, the
// scenery cap, and the bus's start on the road.

#include "scenes/level_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/mesh_renderer.h"
#include "level/final_position_script.h"
#include "level/parking_position_script.h"
#include "tests/support/headless_engine.h"
#include "tests/support/stop_fixture.h"
#include "vehicle/path_mover.h"
#include "world/scenery_scatter.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

// A short straight level among hills: the stops' flat road with its two stops per bus, a fail
// zone, zones, props and one scatter rule.
LevelLayout smallLayout() {
    LevelLayout L = testing_support::flatLayout();
    // The number ends up in the root's name, which the tree test expects to be "Level3".
    L.level = 3;
    L.terrain.marginM = 40;
    L.terrain.hillHeightM = 6;
    // Every bus ends at the same place, but its scene object is still called "FinalStop", not by
    // the stop's own name.
    for (BusContent& c : L.buses) c.finalStop = testing_support::stopAt("Terminus", 260);
    // This zone is turned by 15 degrees while the others have heading 0, so the zone test has one
    // case that would catch a lost rotation.
    L.failZones.push_back({"cliff", FailZoneKind::Immediate, {{30, 120}, {10, 5, 40}, 15}});
    L.powerZones.push_back({{{0, 200}, {12, 6, 30}, 0}, 15, 3});
    L.cameraZones.push_back({{{0, 230}, {12, 6, 20}, 0}, 8, 11});
    L.checkpoints = {{{0, 100}, 0}, {{0, 200}, 0}};
    // Two props fall and one does not, so both branches of the prop test run.
    L.props = {{"crate", {{6, 50}, 10}, "crash", true},
               {"barrel", {{-6, 60}, 0}, "crash", true},
               {"sign", {{7, 70}, 0}, "roadside", false}};
    ScatterRule trees;
    trees.type = "tree";
    // Must stay well above 40, the least the scenery tests accept, and above the cap of 25 they
    // set, or nothing would be dropped.
    trees.count = 120;
    trees.minOffsetM = 10;
    trees.maxOffsetM = 35;
    trees.spacingM = 2;
    L.scenery.push_back(trees);
    return L;
}

class LevelWorldTest : public testing_support::HeadlessEngine {
protected:
    // The terrain is generated once and shared by every level a test builds, so the expected
    // heights come from the same data as the scene.
    LevelWorldTest()
        : layout_(smallLayout()),
          terrain_(std::make_shared<TerrainData>(generateLevelTerrain(layout_))) {}

    GameObject& build() { return buildLevelRoot(scene(), layout_, terrain_); }
    // The index must be a valid child index; tests check childCount before relying on it.
    static GameObject& at(GameObject& g, int i) { return g.transform().GetChild(i)->gameObject(); }
    // Follows a slash-separated path below `g` and returns null when a step is missing. It also
    // reaches inactive objects, which the stops of a freshly built level mostly are.
    static GameObject* named(GameObject& g, const std::string& path) {
        Transform* t = g.transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }

    // Must be declared before terrain_, because members are initialised in declaration order and
    // terrain_ is generated from this layout.
    LevelLayout layout_;
    std::shared_ptr<TerrainData> terrain_;
};

TEST_F(LevelWorldTest, TreeHasWorldZonesAndFiveInactiveBusesWithTheirStopsInOrder) {
    GameObject& level = build();
    EXPECT_EQ(level.name(), "Level3");
    EXPECT_FALSE(level.activeSelf());
    ASSERT_EQ(level.transform().childCount(), 3);
    EXPECT_EQ(at(level, 0).name(), "World");
    EXPECT_NE(at(level, 0).GetComponent<LevelWorld>(), nullptr);
    EXPECT_EQ(at(level, 1).name(), "Zones");
    GameObject& perBus = at(level, 2);
    EXPECT_EQ(perBus.name(), "PerBus");
    ASSERT_EQ(perBus.transform().childCount(), kBusCount);

    for (int b = 0; b < kBusCount; ++b) {
        SCOPED_TRACE(b);
        GameObject& bus = at(perBus, b);
        EXPECT_EQ(bus.name(), "Bus" + std::to_string(b + 1));
        EXPECT_FALSE(bus.activeSelf());
        ASSERT_EQ(bus.transform().childCount(), 4);
        const char* names[] = {"Stop A", "Stop B", "FinalStop", "warehouse"};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(names[i]);
            GameObject& stop = at(bus, i);
            EXPECT_EQ(stop.name(), names[i]);
            // The first stop waits from the start; the others are switched on in turn.
            EXPECT_EQ(stop.activeSelf(), i == 0);
            // The warehouse is the fourth child but not a stop: it has no marker, trigger or
            // figures to check.
            if (i == 3) break;
            EXPECT_EQ(at(stop, 0).name(), "Marker");
            // The stop's script and its area trigger share the stop's root.
            auto* box = stop.GetComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isTrigger);
            const BusContent& own = layout_.buses[size_t(b)];
            // Indices 0 and 1 are the bus's own stops, and index 2 is the final stop, which the
            // layout keeps in a separate field.
            EXPECT_EQ(box->size, (i < 2 ? own.stops[size_t(i)] : own.finalStop).area.size);
            EXPECT_NE(named(stop, "Shelter"), nullptr);
            GameObject* camera = named(stop, "ParkingCamera");
            ASSERT_NE(camera, nullptr);
            EXPECT_FALSE(camera->activeSelf());
            GameObject* chars = named(stop, "Characters");
            ASSERT_NE(chars, nullptr);
            // Passengers at the two boarding stops are there from the start, while those at index
            // 2 are still on the bus.
            EXPECT_EQ(chars->activeSelf(), i != 2)
                << "alighting figures appear when the doors open";
            if (i < 2) {
                // Door button's group at 0..2, door shortcut's at 3..5 of "Characters1".
                auto* script = stop.GetComponent<ParkingPositionScript>();
                ASSERT_NE(script, nullptr);
                EXPECT_EQ(chars->transform().childCount(), 3);
                GameObject* chars1 = named(stop, "Characters1");
                ASSERT_NE(chars1, nullptr);
                ASSERT_EQ(chars1->transform().childCount(), 6);
                for (int k = 3; k < 6; ++k) EXPECT_TRUE(at(*chars1, k).CompareTag("passengers"));
                EXPECT_NE(named(stop, "PassengerEndPosition"), nullptr);
                // Every bus link switches on the next stop of this bus's chain.
                GameObject* next = &at(bus, i + 1);
                for (GameObject* link : {script->bus1FinalPosition, script->bus2FinalPosition,
                                         script->bus3FinalPosition, script->bus4FinalPosition,
                                         script->bus5FinalPosition})
                    EXPECT_EQ(link, next);
            } else {
                auto* script = stop.GetComponent<FinalPositionScript>();
                ASSERT_NE(script, nullptr);
                EXPECT_EQ(script->Characters, chars);
                EXPECT_EQ(script->warehouse, &at(bus, 3));
                // The final stop keeps both door groups under one parent, 0 to 2 and 3 to 5, and
                // as at the other stops the second group carries the tag.
                ASSERT_EQ(chars->transform().childCount(), 6);
                for (int k = 3; k < 6; ++k) EXPECT_TRUE(at(*chars, k).CompareTag("passengers"));
            }
        }
    }
    // The five buses' stops and warehouses look alike and are drawn from one set of meshes.
    std::map<std::string, std::set<const engine::Mesh*>> meshes;
    for (int b = 0; b < kBusCount; ++b)
        for (const char* part : {"Stop A/Marker", "Stop B/Marker", "FinalStop/Marker",
                                 "warehouse/Walls", "warehouse/Roof", "warehouse/Door"}) {
            GameObject* g = named(at(perBus, b), part);
            ASSERT_NE(g, nullptr) << part;
            // The key is the part after the slash, so the markers of all three stops fall under
            // "Marker". Five buses with three markers each add fifteen renderers to that set, and
            // it must still hold a single mesh.
            meshes[std::string(part).substr(std::string(part).find('/') + 1)].insert(
                g->GetComponent<engine::MeshRenderer>()->mesh.get());
        }
    for (const auto& [part, held] : meshes) EXPECT_EQ(held.size(), 1u) << part;
}

TEST_F(LevelWorldTest, PassengersWaitOnTheGroundFacingTheRoadWithTheirWalkReady) {
    GameObject& level = build();
    // Object names count from 1 and the layout from 0, so Bus2 is buses[1]; Stop B is stops[1].
    GameObject& stop = *named(level, "PerBus/Bus2/Stop B");
    const StopLayout& want = layout_.buses[1].stops[1];
    for (int i = 0; i < kPassengersPerStop; ++i) {
        SCOPED_TRACE(i);
        GameObject* p = named(stop, "Characters/Passenger" + std::to_string(i + 1));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->CompareTag("passengers"));
        // Layout positions are flat, so their y is the world's z.
        const Vec2 spawn = want.passengers[size_t(i)].spawn;
        const Vec3 pos = p->transform().position();
        EXPECT_NEAR(pos.x, spawn.x, 1e-3f);
        EXPECT_NEAR(pos.z, spawn.y, 1e-3f);
        EXPECT_NEAR(pos.y, terrain_->heightAt(spawn.x, spawn.y), 1e-3f);
        // The target is given the passenger's own height, which keeps the direction level; a slope
        // between the two would otherwise lower the dot product. Above 0.99 means within about 8
        // degrees.
        const Vec3 toRoad =
            glm::normalize(Vec3(want.area.centre.x, pos.y, want.area.centre.y) - pos);
        EXPECT_GT(glm::dot(p->transform().forward(), toRoad), 0.99f);
        auto* mover = p->GetComponent<engine::PathMover>();
        ASSERT_NE(mover, nullptr);
        // The walk is filled in at build time but must not run yet, or passengers would set off
        // before the bus has come.
        EXPECT_FALSE(mover->enabled());
        // Spawn, the authored walk, then the bus door, where the boarding trigger stands.
        ASSERT_EQ(mover->points.size(), want.passengers[size_t(i)].walk.size() + 2);
        const Vec3 door = named(stop, "PassengerEndPosition")->transform().position();
        EXPECT_NEAR(mover->points.back().x, door.x, 0.05f);
        EXPECT_NEAR(mover->points.back().z, door.z, 0.05f);
        EXPECT_GT(door.x, want.area.centre.x) << "on the door side, the bus's right";
    }
}

TEST_F(LevelWorldTest, ZonesAreNamedTriggersStandingOnTheGround) {
    GameObject& zones = *named(build(), "Zones");
    struct Case {
        const char* name;
        GroundBox box;
        const char* tag;
    };
    const Case cases[] = {
        {"FinishZone", layout_.finish, "Untagged"},
        {"FailZone0", layout_.failZones[0].area, "FailImmediate"},
        {"powerCollider", layout_.powerZones[0].area, "Untagged"},
        {"cameraCollider", layout_.cameraZones[0].area, "Untagged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* z = named(zones, c.name);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->tag(), c.tag);
        auto* box = z->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        EXPECT_EQ(box->size, c.box.size);
        // The object's origin is on the ground, so the box is raised by half its height to stand
        // on it. The fail zone is 5 high, so its centre is at 2.5 and it spans 0 to 5.
        EXPECT_FLOAT_EQ(box->center.y, c.box.size.y * 0.5f);
        const Vec3 p = z->transform().position();
        EXPECT_NEAR(p.y, terrain_->surfaceHeightAt(c.box.centre.x, c.box.centre.y), 1e-3f);
        // Only the fail zone, at 15 degrees, makes this more than a check for zero.
        EXPECT_NEAR(z->transform().eulerAngles().y, c.box.headingDeg, 0.01f);
    }
    for (int i = 0; i < 2; ++i) EXPECT_NE(named(zones, "Checkpoint" + std::to_string(i)), nullptr);
}

TEST_F(LevelWorldTest, HeavyContentIsMadeOnFirstActivationOnly) {
    GameObject& level = build();
    GameObject& world = *named(level, "World");
    auto* lw = world.GetComponent<LevelWorld>();
    // Frames pass while the level is inactive, to show that time alone does not build anything.
    step(2);
    EXPECT_FALSE(lw->built());
    EXPECT_EQ(world.transform().childCount(), 0);
    // The flag includes inactive children, so content that was made but hidden would be found as
    // well.
    EXPECT_EQ(world.GetComponentInChildren<engine::MeshRenderer>(true), nullptr);

    level.SetActive(true);
    // Checked with no frame in between: the content must be made inside the activation itself, so
    // that code running straight after it can look up the objects.
    EXPECT_TRUE(lw->built());
    EXPECT_NE(named(world, "Terrain"), nullptr);
    const size_t objects = scene().objects().size();
    const int children = world.transform().childCount();

    // The second activation must leave both counts as they were. The frame after it gives work put
    // off to the next frame a chance to show up in the counts.
    level.SetActive(false);
    level.SetActive(true);
    step(1);
    EXPECT_EQ(scene().objects().size(), objects);
    EXPECT_EQ(world.transform().childCount(), children);
    std::vector<engine::TerrainCollider*> ground;
    world.GetComponentsInChildren(ground);
    EXPECT_EQ(ground.size(), 1u);
}

TEST_F(LevelWorldTest, TerrainColliderAndChunksCoverTheField) {
    GameObject& level = build();
    level.SetActive(true);
    step(1);
    const TerrainData& t = *terrain_;
    const Vec2 e = t.extent();
    // The points cover the road, a hill, both ends of the grid and a spot between samples, where
    // the collider has to interpolate as the height field does.
    const Vec2 pts[] = {{0, 10},                                         // on the road
                        {25, 120},                                       // a hillside
                        t.originXZ() + Vec2(3, 5),                       // near the first sample
                        t.originXZ() + e - Vec2(3, 3),                   // near the last one
                        t.originXZ() + Vec2(e.x * 0.73f, e.y * 0.31f)};  // between samples
    auto& physics = scene().service<engine::PhysicsWorld>();
    for (Vec2 p : pts) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        engine::RaycastHit hit;
        // The ray starts at 200 and runs 400 down, so it covers heights from 200 to -200.
        ASSERT_TRUE(physics.raycast({p.x, 200, p.y}, {0, -1, 0}, 400, hit));
        EXPECT_NEAR(hit.point.y, t.heightAt(p.x, p.y), 0.05f);
    }

    const int cells = named(level, "World")->GetComponent<LevelWorld>()->chunkCells;
    std::map<std::pair<int, int>, engine::MeshRenderer*> byCell;
    std::vector<engine::MeshRenderer*> chunks;
    named(level, "World/Terrain")->GetComponentsInChildren(chunks);
    // A grid with n samples along an axis has n - 1 cells between them.
    const int cellsX = t.grid.columns - 1, cellsZ = t.grid.rows - 1;
    // Division rounded up, so a part chunk at the far edge counts: 100 cells in chunks of 32 give
    // (100 + 31) / 32 = 4.
    const int chunksX = (cellsX + cells - 1) / cells, chunksZ = (cellsZ + cells - 1) / cells;
    ASSERT_EQ(int(chunks.size()), chunksX * chunksZ);
    // Starting values far outside any level, so the first chunk replaces them.
    Vec3 lo(1e9f), hi(-1e9f);
    int coarse = 0;
    for (auto* r : chunks) {
        const engine::Bounds b = r->mesh->bounds();
        const Vec3 o = r->transform().position();
        lo = glm::min(lo, o + b.min);
        hi = glm::max(hi, o + b.max);
        // The chunk's origin is turned into a sample index and then into a chunk index. Rounding
        // comes first because a quotient such as 63.9999 would be cut to 63, and with 32 cells per
        // chunk that lands in chunk 1 instead of 2.
        byCell[{int(std::lround((o.x - t.originXZ().x) / t.grid.cellSize)) / cells,
                int(std::lround((o.z - t.originXZ().y) / t.grid.cellSize)) / cells}] = r;
        bool coarseMesh = true;  // no vertex between every other sample
        for (const Vec3& v : r->mesh->positions) {
            const Vec3 w = o + v;
            // Wherever the road runs the mesh keeps the ground's own heights.
            if (t.roadWeightAt(w.x, w.z) > 0) {
                EXPECT_NEAR(w.y, t.heightAt(w.x, w.z), 1e-3f);
            }
            // A single vertex off the doubled spacing marks the chunk as fine. With a cell size of
            // 2 the doubled step is 4: x = 8 leaves remainder 0, while x = 6 leaves 2.
            coarseMesh = coarseMesh && std::fabs(std::remainder(v.x, t.grid.cellSize * 2)) < 1e-3f;
        }
        coarse += coarseMesh ? 1 : 0;
    }
    EXPECT_GT(coarse, 0) << "the off-road chunk is drawn coarser";
    // Both kinds must occur, since a crack is most likely where a fine chunk meets a coarse one
    // and the check below would not meet that case otherwise.
    EXPECT_LT(coarse, int(chunks.size()));
    // Together the chunks must reach exactly to the field's borders on all four sides, neither
    // short of them nor past them.
    EXPECT_NEAR(lo.x, t.originXZ().x, 1e-3f);
    EXPECT_NEAR(lo.z, t.originXZ().y, 1e-3f);
    EXPECT_NEAR(hi.x, t.originXZ().x + e.x, 1e-3f);
    EXPECT_NEAR(hi.z, t.originXZ().y + e.y, 1e-3f);

    // No crack between neighbours: every vertex on a shared edge lies on the other chunk's edge.
    // Edge of a chunk as (position along the edge, height), sorted; `alongX` picks the axis.
    auto edge = [](engine::MeshRenderer* r, bool alongX, float fixed) {
        std::vector<Vec2> out;
        const Vec3 o = r->transform().position();
        for (const Vec3& v : r->mesh->positions) {
            const Vec3 w = o + v;
            if (std::fabs((alongX ? w.z : w.x) - fixed) < 1e-3f)
                out.push_back({alongX ? w.x : w.z, w.y});
        }
        // heightOn walks neighbouring pairs, so the vertices have to be in order along the edge.
        std::sort(out.begin(), out.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
        return out;
    };
    // Height of the edge at one position, interpolated between the two vertices around it: from
    // (0, 1) to (4, 3), position 1 gives u = 0.25 and height 1.5. A position off the line returns
    // 1e9, which makes the gap huge and fails the test.
    auto heightOn = [](const std::vector<Vec2>& line, float at) {
        for (size_t i = 0; i + 1 < line.size(); ++i)
            if (at >= line[i].x - 1e-3f && at <= line[i + 1].x + 1e-3f) {
                // The lower bound avoids dividing by zero when two vertices share a position, and
                // the clamp below takes up the millimetre of slack allowed in the test above.
                const float u = (at - line[i].x) / std::max(1e-6f, line[i + 1].x - line[i].x);
                return line[i].y + (line[i + 1].y - line[i].y) * std::clamp(u, 0.0f, 1.0f);
            }
        return 1e9f;
    };
    int checked = 0;
    float worstGapM = 0;
    for (auto& [cell, a] : byCell)
        for (bool alongX : {true, false}) {
            // Only the neighbours towards +z and +x are looked up, so each shared border is
            // visited once. Chunks on the far sides have none and are skipped.
            auto it = byCell.find(alongX ? std::pair{cell.first, cell.second + 1}
                                         : std::pair{cell.first + 1, cell.second});
            if (it == byCell.end()) continue;
            const Vec3 o = it->second->transform().position();
            // The neighbour's origin lies on the shared border, so its coordinate across the
            // border is the line both edges are taken from.
            const float fixed = alongX ? o.z : o.x;
            const auto ea = edge(a, alongX, fixed), eb = edge(it->second, alongX, fixed);
            // Both directions are needed. A coarse edge's vertices can all lie on the fine edge
            // while a fine vertex between them stands off the coarse line, and that is the crack
            // to be found.
            for (const auto& [mine, other] : {std::pair{&ea, &eb}, std::pair{&eb, &ea}})
                for (Vec2 v : *mine) {
                    worstGapM = std::max(worstGapM, std::fabs(v.y - heightOn(*other, v.x)));
                    ++checked;
                }
        }
    // Without this, finding no shared edges would leave the worst gap at 0 and pass.
    EXPECT_GT(checked, 0);
    EXPECT_LT(worstGapM, 1e-3f);
}

TEST_F(LevelWorldTest, PropsCarryTheirTagAndFallingOnesAreHeldUntilHit) {
    GameObject& level = build();
    level.SetActive(true);
    GameObject& props = *named(level, "World/Props");
    ASSERT_EQ(props.transform().childCount(), int(layout_.props.size()));
    std::vector<Vec3> start;
    for (int i = 0; i < props.transform().childCount(); ++i)
        start.push_back(at(props, i).transform().position());
    step(60);  // a second of physics: gravity must not move a held prop
    for (size_t i = 0; i < layout_.props.size(); ++i) {
        const PropLayout& want = layout_.props[i];
        SCOPED_TRACE(want.type);
        // Props are matched to the layout by index, so children must be created in layout order.
        GameObject& p = at(props, int(i));
        EXPECT_EQ(p.tag(), want.tag);
        EXPECT_NE(p.GetComponent<engine::BoxCollider>(), nullptr);
        auto* rb = p.GetComponent<engine::RigidBody>();
        // Only a falling prop gets a body, and being kinematic is what keeps gravity off it. A
        // fixed prop is a collider alone.
        if (want.falls) {
            ASSERT_NE(rb, nullptr);
            EXPECT_TRUE(rb->isKinematic());
        } else {
            EXPECT_EQ(rb, nullptr);
        }
        EXPECT_NEAR(start[i].y, terrain_->heightAt(want.pose.position.x, want.pose.position.y),
                    1e-3f);
        EXPECT_LT(glm::length(p.transform().position() - start[i]), 1e-4f);
    }
}

TEST_F(LevelWorldTest, SceneryKeepsTheNearestWithinTheCapAndSharesMeshes) {
    const std::vector<SceneryInstance> all = scatterScenery(layout_, *terrain_);
    // There must be clearly more instances than the small cap, or the first case would not drop
    // any.
    ASSERT_GT(all.size(), 40u);
    struct Case {
        int cap;
        size_t expected;
    };
    // The first cap cuts the list to 25; the second lies far above the total, so everything is
    // kept.
    const Case cases[] = {{25, 25}, {100000, all.size()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        GameObject& level = build();
        auto* lw = named(level, "World")->GetComponent<LevelWorld>();
        // Has to be set before the activation below, since the scenery is made then and not made
        // again later.
        lw->maxSceneryInstances = c.cap;
        level.SetActive(true);
        GameObject& scenery = *named(level, "World/Scenery");
        ASSERT_EQ(size_t(scenery.transform().childCount()), c.expected);

        float farthestKept = 0;
        std::set<const engine::Mesh*> meshes;
        for (int i = 0; i < scenery.transform().childCount(); ++i) {
            const Vec3 p = at(scenery, i).transform().position();
            // Distance from the road's centre line, taken without its sign so both sides of the
            // road count alike.
            farthestKept =
                std::max(farthestKept, std::fabs(layout_.closestPoint({p.x, p.z}).lateralM));
            std::vector<engine::MeshRenderer*> rs;
            at(scenery, i).GetComponentsInChildren(rs);
            for (auto* r : rs) meshes.insert(r->mesh.get());
        }
        EXPECT_LE(meshes.size(), 2u) << "trees share one crown and one trunk mesh";
        int nearerDropped = 0;
        // The count runs over the whole scatter, kept instances included, so it is compared with
        // the number kept. When the nearest 25 are kept, at most 24 of them are nearer than the
        // farthest one. The millimetre of margin leaves out ties and rounding.
        for (const SceneryInstance& s : all)
            if (std::fabs(layout_.closestPoint({s.position.x, s.position.z}).lateralM) <
                farthestKept - 1e-3f)
                ++nearerDropped;
        EXPECT_LE(size_t(nearerDropped), c.expected) << "only the nearest are kept";
        // Each case builds another level in the same scene, so the finished one is switched off
        // first.
        level.SetActive(false);
    }
}

TEST_F(LevelWorldTest, AnEnvironmentsOtherTreesStandAmongItsOwnAtTheirShare) {
    // None, a mix and all: the two ends show that each kind can stand alone.
    const float shares[] = {0.0f, 0.3f, 1.0f};
    for (float share : shares) {
        SCOPED_TRACE(share);
        game::EnvironmentLook look;
        look.trees = game::TreeKind::Pine;
        look.otherTrees = game::TreeKind::Broadleaf;
        look.otherTreeShare = share;
        GameObject& level = buildLevelRoot(scene(), layout_, terrain_, look);
        level.SetActive(true);
        GameObject& scenery = *named(level, "World/Scenery");
        int trees = 0, broadleaf = 0;
        std::set<const engine::Mesh*> crowns;
        for (int i = 0; i < scenery.transform().childCount(); ++i) {
            GameObject& g = at(scenery, i);
            // Scenery that is not a tree has no crown and would distort the share.
            if (g.name() != "Tree") continue;
            const auto* crown = g.GetComponent<engine::MeshRenderer>();
            ++trees;
            crowns.insert(crown->mesh.get());
            if (crown->mesh->name == "broadleaf leaves") {
                ++broadleaf;
                // The far mesh must be of the same kind as the near one, or the tree would change
                // species with distance. at() throws if there is no far level.
                EXPECT_EQ(crown->lods.at(0).mesh->name, "broadleaf leaves far");
            } else {
                EXPECT_EQ(crown->mesh->name, "pine leaves");
            }
        }
        ASSERT_GT(trees, 40);
        // The share is met only roughly, as the trees are finite in number: with 50 trees and a
        // share of 0.3, between 10 and 20 broadleaf ones pass.
        EXPECT_NEAR(float(broadleaf) / float(trees), share, 0.1f);
        EXPECT_LE(crowns.size(), 2u) << "each kind of tree shares one crown";
        level.SetActive(false);
    }
}

TEST_F(LevelWorldTest, BusStartsOnTheRoadAtRoadHeightFacingAlongTheRoute) {
    const SpawnPose pose = levelSpawnPose(layout_, *terrain_);
    EXPECT_NEAR(pose.position.x, layout_.spawn.position.x, 1e-4f);
    EXPECT_NEAR(pose.position.z, layout_.spawn.position.y, 1e-4f);
    EXPECT_NEAR(pose.position.y, terrain_->surfaceHeightAt(pose.position.x, pose.position.z),
                1e-4f);
    EXPECT_EQ(terrain_->surfaceAt(pose.position.x, pose.position.z), SurfaceType::Road);
    const Vec2 tan = layout_.closestPoint({pose.position.x, pose.position.z}).tangent;
    // Rotating +Z gives the way the bus faces, and the route's flat tangent is lifted into 3D with
    // its y as z. A bus set down facing backwards would give about -1.
    EXPECT_GT(glm::dot(pose.rotation * Vec3(0, 0, 1), Vec3(tan.x, 0, tan.y)), 0.99f);

    const std::vector<Vec3> route = routePoints3d(layout_, *terrain_);
    ASSERT_EQ(route.size(), layout_.route.size());
    for (size_t i = 0; i < route.size(); ++i) {
        // Compared exactly, because the route's flat coordinates are to be carried over unchanged,
        // point for point and in order; only the height is worked out from the terrain.
        EXPECT_EQ(Vec2(route[i].x, route[i].z), layout_.route[i]);
        EXPECT_NEAR(route[i].y, terrain_->surfaceHeightAt(route[i].x, route[i].z), 1e-4f);
    }
}

// The last career level has a bridge, a river and a railway crossing.
class LastLevelWorld : public testing_support::HeadlessEngine {};

TEST_F(LastLevelWorld, BridgeDeckCarriesTheBusAndTheTrainWaitsClearOfTheRoad) {
    auto L = loadLevelLayout(std::string(SWITCHBACK_SOURCE_DIR) + "/assets/levels/level10.json");
    // The test needs a layout that loaded: a failed load ends it here with the loader's message,
    // before the value is used.
    ASSERT_TRUE(L) << L.error.message();
    auto terrain = std::make_shared<TerrainData>(generateLevelTerrain(*L.value));
    // Guards the use of bridges[0] below.
    ASSERT_FALSE(terrain->bridges.empty());
    GameObject& level = buildLevelRoot(scene(), *L.value, terrain);
    level.SetActive(true);
    // One frame is run so that physics has the new colliders before the ray is cast.
    step(1);

    GameObject& world = level.transform().GetChild(0)->gameObject();
    ASSERT_NE(world.transform().Find("Water/River"), nullptr);
    ASSERT_NE(world.transform().Find("Bridges/Bridge0/Deck"), nullptr);
    const BridgeDeck& deck = terrain->bridges[0];
    const Vec3 mid = (deck.start + deck.end) * 0.5f;
    engine::RaycastHit hit;
    // Cast from 30 above the middle of the deck, so the first thing met must be the deck and not
    // the river bed under it. Its height must also agree with the surface height that other code
    // asks the terrain for.
    ASSERT_TRUE(scene().service<engine::PhysicsWorld>().raycast(mid + Vec3(0, 30, 0), {0, -1, 0},
                                                                100, hit));
    EXPECT_EQ(hit.gameObject->name(), "Deck");
    EXPECT_NEAR(hit.point.y, terrain->surfaceHeightAt(mid.x, mid.z), 0.05f);

    // Each barrier stands beside the road and its arm lowers over it (along the barrier's +X).
    const Vec2 crossing = L.value->features.railway.crossing.position;
    for (const char* name : {"Railway/Crossing/Barrier1", "Railway/Crossing/Barrier2"}) {
        SCOPED_TRACE(name);
        Transform* b = world.transform().Find(name);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->Find("Arm"), nullptr);
        const Vec3 p = b->position();
        // Distance from the road's centre line, so more than half the road's width puts the post
        // off the carriageway.
        const float off = std::fabs(L.value->closestPoint({p.x, p.z}).lateralM);
        EXPECT_GT(off, L.value->road.widthM * 0.5f);
        // A positive dot product means the crossing lies on the barrier's +X side. It is checked
        // for both barriers, since they stand apart and each needs its own turn to reach over the
        // road.
        EXPECT_GT(glm::dot(b->right(), Vec3(crossing.x, p.y, crossing.y) - p), 0.0f);
    }
    Transform* train = world.transform().Find("Railway/Train");
    ASSERT_NE(train, nullptr);
    const Vec3 tp = train->position();
    // The train is parked more than 60 from the road's centre line, so it does not block the
    // crossing before it is set off.
    EXPECT_GT(std::fabs(L.value->closestPoint({tp.x, tp.z}).lateralM), 60.0f);
    EXPECT_LE(world.transform().Find("Scenery")->childCount(), 1500) << "the default cap holds";
}

}  // namespace
}  // namespace game
