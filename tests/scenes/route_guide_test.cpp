// What the driving scene shows a driver on the way: the HUD arrow and the beacon follow the
// bus's stops in order, then its final stop, then the finish; a passed checkpoint and a hit
// obstacle say so; and the driver limited to what the HUD shows finishes the first levels with
// the player's keys alone.

#include "level/route_guide.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/event_log.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "rules/level_layout.h"
#include "rules/run_state.h"
#include "scenes/game_content.h"
#include "scenes/gameplay_scene.h"
#include "tests/support/headless_engine.h"
#include "tests/support/screen_shapes.h"
#include "vehicle/vehicle_controller.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class RouteGuideScene : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(content.load(std::string(SWITCHBACK_SOURCE_DIR) + "/assets", error)) << error;
    }
    void start(int level, int bus, bool human) {
        content.launch = {level, bus, true, human};
        game::runState(eng()).timeMode = true;
        eng().scenes().registerScene("MainMenu", [](engine::Scene&) {});
        loadScene("Gameplay", [this](engine::Scene& s) { game::buildGameplayScene(s, content); });
        step();
    }
    int count(const std::string& name) {
        int n = 0;
        for (auto& e : eng().events().recorded()) n += e["event"] == name;
        return n;
    }
    const engine::EventLog::Json* firstEvent(const std::string& name) {
        for (auto& e : eng().events().recorded())
            if (e["event"] == name) return &e;
        return nullptr;
    }
    game::GameContent content;
};

struct Objective {
    std::string name;
    Vec2 centre;
};

// Straight ahead of the bus turned by the arrow's angle (clockwise on the screen is to the
// right of the bus), against the direction from the bus to the objective, degrees.
float arrowMiss(const engine::Transform& arrow, const engine::Transform& bus, Vec2 target) {
    const engine::Quat q = arrow.localRotation();
    const float turn = 2.0f * std::atan2(q.z, q.w);  // radians about the screen's z
    const Vec2 ahead = glm::normalize(Vec2(bus.forward().x, bus.forward().z));
    const Vec2 right{ahead.y, -ahead.x};
    const Vec2 pointed = ahead * std::cos(turn) + right * std::sin(turn);
    const Vec2 to = glm::normalize(target - Vec2(bus.position().x, bus.position().z));
    return glm::degrees(std::acos(std::clamp(glm::dot(pointed, to), -1.0f, 1.0f)));
}

TEST_F(RouteGuideScene, ArrowAndBeaconFollowTheStopsThenTheFinalStopThenTheFinish) {
    const int level = 4, bus = 2;  // two stops before the final one
    const game::LevelLayout& layout = content.levels()[size_t(level - 1)];
    const game::BusContent& chain = layout.buses[size_t(bus - 1)];
    std::vector<Objective> order;
    for (const game::StopLayout& s : chain.stops) order.push_back({s.name, s.area.centre});
    order.push_back({chain.finalStop.name, chain.finalStop.area.centre});
    order.push_back({"FinishZone", layout.finish.centre});

    start(level, bus, false);
    engine::GameObject* guideObject = scene().Find("RouteGuide");
    ASSERT_NE(guideObject, nullptr);
    auto* guide = guideObject->GetComponent<game::RouteGuide>();
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(guide->arrow, nullptr);
    ASSERT_NE(guide->distanceText, nullptr);

    size_t reached = 0;  // objectives seen so far
    for (int frame = 0; frame < 60 * 300 && !firstEvent("level_complete"); ++frame) {
        step();
        if (frame % 20 != 0) continue;
        const engine::GameObject* driven = scene().FindWithTag("Bus");
        ASSERT_NE(driven, nullptr);
        // Each release moves the arrow on to the next objective of the chain.
        const size_t expected = std::min<size_t>(size_t(count("bus_released")), order.size() - 1);
        ASSERT_EQ(guide->targetName(), order[expected].name) << "at " << frame / 60 << " s";
        reached = std::max(reached, expected + 1);
        const Vec2 target = order[expected].centre;
        const Vec3 p = driven->transform().position();
        const float metres = glm::length(target - Vec2(p.x, p.z));
        // The beacon stands over the objective while it is far off, and goes near it.
        engine::GameObject* beacon = scene().Find("ObjectiveBeacon");
        if (std::abs(metres - game::RouteGuide::kBeaconHiddenWithinM) > 1.0f) {
            EXPECT_EQ(beacon != nullptr, metres > game::RouteGuide::kBeaconHiddenWithinM)
                << metres << " m";
        }
        if (beacon) {
            const Vec3 b = beacon->transform().position();
            EXPECT_LT(glm::length(Vec2(b.x, b.z) - target), 0.5f);
        }
        if (metres > 3.0f) {
            EXPECT_LT(arrowMiss(*guide->arrow, driven->transform(), target), 1.0f);
        }
        EXPECT_EQ(guide->distanceText->text, std::to_string(int(std::lround(metres))) + " m");
    }
    ASSERT_NE(firstEvent("level_complete"), nullptr);
    EXPECT_EQ(reached, order.size()) << "every objective was pointed at in turn";
}

// A passed checkpoint says so: its flags go and "CHECKPOINT" shows for a moment, once per gate.
TEST_F(RouteGuideScene, PassingACheckpointShowsItsNoticeForAMoment) {
    start(2, 1, false);  // the built-in driver; two checkpoints
    engine::GameObject* level = scene().Find("Level2");
    ASSERT_NE(level, nullptr);
    engine::Transform* gate = level->transform().Find("Zones")->Find("Checkpoint0");
    ASSERT_NE(gate, nullptr);
    engine::Transform* flags = gate->Find("Marker");
    ASSERT_NE(flags, nullptr);
    EXPECT_TRUE(flags->gameObject().activeSelf());
    EXPECT_EQ(scene().Find("CheckpointNotice"), nullptr) << "nothing to tell yet";
    stepUntil([&] { return !flags->gameObject().activeSelf(); }, 120, "the first checkpoint");
    step();
    EXPECT_NE(scene().Find("CheckpointNotice"), nullptr);
    const double shown = stepUntil([&] { return scene().Find("CheckpointNotice") == nullptr; }, 10,
                                   "the notice to go");
    EXPECT_GT(shown, 1.5);
    EXPECT_LT(shown, 4.0);
}

// An obstacle tagged "crash" on the road: driving into it shows the warning box with the
// penalty's words and amount, as the penalty table gives them for the speed of the hit.
TEST_F(RouteGuideScene, HittingACrashObstacleShowsTheWarning) {
    start(1, 1, false);
    engine::GameObject* bus = scene().FindWithTag("Bus");
    ASSERT_NE(bus, nullptr);
    const auto obstacles = scene().FindGameObjectsWithTag("crash");
    ASSERT_FALSE(obstacles.empty()) << "level 1 has crash obstacles";
    engine::GameObject* obstacle = obstacles.front();  // held in place until hit
    // Across the road 40 m on, where the built-in driver will drive into it.
    const game::LevelLayout& layout = content.levels()[0];
    const Vec2 at = layout.pointAtDistance(45.0f), tan = layout.tangentAtDistance(45.0f);
    const Vec3 p = bus->transform().position();
    obstacle->transform().setPositionAndRotation(
        {at.x, p.y + 0.5f, at.y}, glm::angleAxis(std::atan2(tan.x, tan.y), Vec3(0, 1, 0)));
    engine::GameObject* box = nullptr;
    stepUntil([&] { return (box = scene().Find("CrashBox")) != nullptr; }, 60, "the warning");
    ASSERT_NE(box, nullptr);
    engine::Transform* text = box->transform().Find("CrashText");
    ASSERT_NE(text, nullptr);
    const std::string said = text->gameObject().GetComponent<engine::Text>()->text;
    const bool gentle = said.rfind("Be Carefull     0", 0) == 0;
    const bool harder = said.rfind("Drive Carefully  -", 0) == 0;
    EXPECT_TRUE(gentle || harder) << said;
}

// The arrow's panel is always on screen, so nothing else the HUD shows may lie over it: not
// the top row's labels and buttons, and not the messages (the key hint, the rewards, the
// warnings, the checkpoint notice) that come and go under the top row.
class RouteGuideOnWindow : public RouteGuideScene,
                           public testing::WithParamInterface<testing_support::ScreenShape> {};

TEST_P(RouteGuideOnWindow, ArrowPanelSharesItsPlaceWithNothing) {
    start(1, 1, false);
    const Vec2 window = GetParam().size;
    input().setScreenSize(window);
    step();
    struct Box {
        Vec2 lo, hi;
    };
    auto box = [](const engine::GameObject& g) {
        const auto corners = g.GetComponent<engine::RectTransform>()->screenCorners();
        Box b{corners.at(0), corners.at(0)};
        for (Vec2 c : corners) b.lo = glm::min(b.lo, c), b.hi = glm::max(b.hi, c);
        return b;
    };
    engine::GameObject* panel = scene().Find("RouteGuidePanel");
    ASSERT_NE(panel, nullptr);
    const Box arrow = box(*panel);
    EXPECT_GE(arrow.lo.x, 0.0f);
    EXPECT_LE(arrow.hi.x, window.x);

    std::vector<const engine::GameObject*> others;
    for (const char* canvas : {"HUD", "LevelDialogs"}) {
        engine::GameObject* c = scene().Find(canvas);
        ASSERT_NE(c, nullptr) << canvas;
        for (engine::Transform* t : c->transform().children()) {
            const engine::GameObject& g = t->gameObject();
            // The cameras' strip is no picture; the dialogs and the please-wait picture cover
            // everything while they last.
            if (&g == panel || !g.GetComponent<engine::RectTransform>() ||
                g.name() == "MessageBand" || g.name().find("Dialog") != std::string::npos ||
                g.name() == "plzwait")
                continue;
            others.push_back(&g);
        }
    }
    for (const char* name : {"KeyHint", "CheckpointNotice", "TimePanel", "LevelPanel"})
        EXPECT_TRUE(std::any_of(others.begin(), others.end(), [&](const engine::GameObject* g) {
            return g->name() == name;
        })) << name;
    for (const engine::GameObject* g : others) {
        const Box b = box(*g);
        const bool apart = b.hi.x <= arrow.lo.x + 0.5f || arrow.hi.x <= b.lo.x + 0.5f ||
                           b.hi.y <= arrow.lo.y + 0.5f || arrow.hi.y <= b.lo.y + 0.5f;
        EXPECT_TRUE(apart) << g->name() << " lies over the arrow";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, RouteGuideOnWindow,
                         testing::ValuesIn(testing_support::screenShapes(true)),
                         [](const testing::TestParamInfo<testing_support::ScreenShape>& i) {
                             return i.param.name;
                         });

// The driver with a person's limits: the player's keys, a quarter second late, and what the
// HUD shows. It must finish the first two levels with at least one star.
struct HumanRun {
    int level, bus;
};

class HumanDriverScene : public RouteGuideScene, public testing::WithParamInterface<HumanRun> {};

TEST_P(HumanDriverScene, FinishesTheLevelWithAtLeastOneStar) {
    start(GetParam().level, GetParam().bus, true);
    for (int i = 0; i < 60 * 400 && !firstEvent("level_complete") && !firstEvent("level_failed");
         ++i)
        step();
    EXPECT_EQ(firstEvent("level_failed"), nullptr);
    const auto* end = firstEvent("level_complete");
    ASSERT_NE(end, nullptr) << "not finished within 400 s";
    EXPECT_GE((*end)["stars"].get<int>(), 1);
    EXPECT_EQ(count("bus_released"), 2) << "its stop and its final stop";
}

// Rolled into a zone that stops the game and asks "STUCK?", it answers as a person at the keys
// would, NO by Enter, though the game's clock stands still meanwhile, and drives on.
TEST_F(RouteGuideScene, HumanDriverAnswersTheCheckpointOfferAndDrivesOn) {
    start(7, 1, true);
    for (int i = 0; i < 60 * 8; ++i) step();
    engine::GameObject* offer = nullptr;
    for (int i = 0; i < 16 && !offer; ++i)
        if (auto* z = scene().Find("FailZone" + std::to_string(i)); z && z->tag() == "FailOffer")
            offer = z;
    ASSERT_NE(offer, nullptr) << "level 7 offers a way back at one cliff edge";
    engine::GameObject* bus = scene().FindWithTag("Bus");
    auto* body = bus->GetComponent<engine::RigidBody>();
    body->setKinematic(true);
    bus->transform().setPosition(offer->transform().position() + Vec3(0, 0.5f, 0));
    step(3);
    ASSERT_NE(scene().Find("OfferDialog"), nullptr);
    ASSERT_FLOAT_EQ(eng().time().timeScale, 0.0f);
    body->setKinematic(false);
    for (int i = 0; i < 60 * 5 && scene().Find("OfferDialog"); ++i) step();
    EXPECT_EQ(scene().Find("OfferDialog"), nullptr) << "left waiting at the offer";
    EXPECT_FLOAT_EQ(eng().time().timeScale, 1.0f);
    for (auto& e : eng().events().recorded())
        EXPECT_FALSE(e["event"] == "reset" && e["reason"] == "offer") << "it said NO";
    EXPECT_EQ(firstEvent("level_failed"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, HumanDriverScene,
                         testing::Values(HumanRun{1, 1}, HumanRun{2, 5}),
                         [](const testing::TestParamInfo<HumanRun>& i) {
                             return "Level" + std::to_string(i.param.level) + "Bus" +
                                    std::to_string(i.param.bus);
                         });

}  // namespace
