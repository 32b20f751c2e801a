/*
 * Checks the transform hierarchy and the Euler conversion against values worked out by hand. The
 * fixture's tests build small parent and child chains in an empty scene, change a pose or a parent
 * link, and read back world values, local values, links or active state. The version test runs two
 * engines side by side to show that a change in one scene leaves the other's counter alone, and
 * the Euler test needs no engine at all.
 */
#include <functional>
#include <glm/gtc/epsilon.hpp>

#include "tests/support/headless_engine.h"

namespace {

using engine::Vec3;

// Compares each axis on its own, so a failure names the axis; eps is an absolute tolerance, not a
// relative one.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("T", [](engine::Scene&) {});
    }
};

TEST_F(TransformTest, WorldValuesFollowTheParentChain) {
    auto& bus = scene().CreateGameObject("bus");
    auto& door = scene().CreateGameObject("door", &bus.transform());
    // A yaw of 90 turns local +Z into world +X and local +X into -Z, so (1, 0, 2) becomes (2, 0,
    // -1), and the bus at x = 10 puts the door at (12, 0, -1). Scale 2 doubles the offset to (4,
    // 0, -2), hence x = 14.
    door.transform().setLocalPosition({1, 0, 2});
    bus.transform().setPosition({10, 0, 0});
    bus.transform().setEulerAngles({0, 90, 0});  // heading east: forward becomes +X
    expectNear(bus.transform().forward(), {1, 0, 0});
    expectNear(bus.transform().right(), {0, 0, -1});
    expectNear(door.transform().position(), {12, 0, -1});
    bus.transform().setLocalScale({2, 2, 2});
    expectNear(door.transform().position(), {14, 0, -2});
    expectNear(door.transform().lossyScale(), {2, 2, 2});
    // Setting a child's world position goes through the parent's inverse.
    door.transform().setPosition({10, 0, 0});
    expectNear(door.transform().localPosition(), {0, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
    auto& a = scene().CreateGameObject("a");
    auto& b = scene().CreateGameObject("b");
    a.transform().setPosition({5, 1, 0});
    a.transform().setEulerAngles({0, 45, 0});
    b.transform().setPosition({1, 2, 3});
    b.transform().SetParent(&a.transform(), true);
    expectNear(b.transform().position(), {1, 2, 3});
    b.transform().SetParent(nullptr, true);
    expectNear(b.transform().position(), {1, 2, 3});
    // With false the local values stay and the world pose moves. While b had no parent its local
    // position equalled its world position, so (1, 2, 3) is what must remain.
    b.transform().SetParent(&a.transform(), false);
    expectNear(b.transform().localPosition(), {1, 2, 3});
    EXPECT_EQ(a.transform().Find("b"), &b.transform());
}

TEST_F(TransformTest, ParentingUnderADescendantIsRefused) {
    engine::setProgrammerErrorsFatal(false);
    auto& a = scene().CreateGameObject("a");
    auto& b = scene().CreateGameObject("b", &a.transform());
    // b is already a child of a, so accepting this would close a loop of parents. Both links must
    // stay as they were.
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(b.transform().parent(), &a.transform());
}

TEST_F(TransformTest, ReparentingUnderAnInactiveObjectDeactivates) {
    auto& off = scene().CreateGameObject("off");
    off.SetActive(false);
    auto& g = scene().CreateGameObject("g");
    // The object's own active flag is not touched, so it becomes active again as soon as it leaves
    // the inactive parent.
    g.transform().SetParent(&off.transform());
    EXPECT_FALSE(g.activeInHierarchy());
    g.transform().SetParent(nullptr);
    EXPECT_TRUE(g.activeInHierarchy());
}

struct EulerCase {
    Vec3 euler;
    // A zero vector means that the direction is not checked and only the round trip is.
    Vec3 forward;
};

// The version that tells a cached Find answer is still good grows with every change of a
// parent link or a name in its own scene, and only there: another engine's scene, where
// nothing changed, keeps its version.
TEST(HierarchyVersion, EachSceneCountsOnlyItsOwnChanges) {
    engine::Engine busy, quiet;
    for (engine::Engine* e : {&busy, &quiet}) {
        e->scenes().registerScene("T", [](engine::Scene&) {});
        ASSERT_TRUE(e->loadFirstScene("T"));
    }
    engine::Scene& s = busy.scene();
    auto& bus = s.CreateGameObject("bus");
    auto& door = s.CreateGameObject("door", &bus.transform());
    auto& seat = s.CreateGameObject("seat");
    quiet.scene().CreateGameObject("stop");
    const uint64_t quietAt = quiet.scene().hierarchyVersion();
    // The cases run in order on the same objects and build on each other: the second undoes the
    // first, and the last leaves the bus without children.
    const struct {
        const char* change;
        std::function<void()> make;
    } cases[] = {
        {"a parent given", [&] { seat.transform().SetParent(&bus.transform()); }},
        {"a parent taken away", [&] { seat.transform().SetParent(nullptr); }},
        {"a rename", [&] { door.setName("front door"); }},
        {"a child destroyed",
         [&] {
             s.Destroy(door);
             // The frame lets the destruction be carried out before the version is read.
             busy.frame(1.0 / 60);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const uint64_t before = s.hierarchyVersion();
        c.make();
        // Only growth is asked for, as one change may raise the version by more than one.
        EXPECT_GT(s.hierarchyVersion(), before);
        EXPECT_EQ(seat.transform().hierarchyVersion(), s.hierarchyVersion());
        EXPECT_EQ(quiet.scene().hierarchyVersion(), quietAt);
    }
    EXPECT_EQ(bus.transform().childCount(), 0);
}

TEST(EulerAngles, RoundTripAndAxes) {
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{0, 90, 0}, {1, 0, 0}},
        {{0, 270, 0}, {-1, 0, 0}},
        {{30, 0, 0}, {0, -0.5f, 0.8660254f}},  // positive pitch looks down
        {{10, 200, 15}, {}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        const engine::Quat q = engine::quatFromEulerDeg(c.euler);
        if (glm::length(c.forward) > 0) expectNear(q * engine::kForward, c.forward);
        const engine::Quat back = engine::quatFromEulerDeg(engine::eulerDegFromQuat(q));
        // q and -q are the same rotation, so the size of the dot product is compared. Comparing
        // the angles themselves would fail where two triples describe one rotation, such as yaw
        // 270 and -90.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
    }
}

}  // namespace
