// The bus files: the shipped five load, a broken file is refused naming its field in one line,
// a file that leaves the camera out gets the camera rig's own resting values, and the folder
// refuses a bus numbered against its file name.

#include "scenes/bus_model.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/log.h"
#include "scenes/bus_prefab.h"
#include "scenes/game_content.h"
#include "tests/support/content_edits.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shipped_content.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_view_config.h"

using nlohmann::json;

namespace {

json shippedFile(int number) {
    return testing_support::shippedJson("buses/bus0" + std::to_string(number) + ".json");
}

TEST(BusFile, ShippedBusesLoadEachWithItsOwnTitleAndThreeViews) {
    const auto all = game::loadAllBuses(testing_support::assetsDir() + "/buses");
    ASSERT_TRUE(all.ok()) << all.error.message();
    std::set<std::string> titles;
    for (const game::BusModel& m : *all.value) {
        titles.insert(m.title);
        EXPECT_EQ(m.rig.name, "Bus" + std::to_string(m.number));
        for (const auto& v : m.camera.views) EXPECT_FALSE(v.name.empty());
    }
    EXPECT_EQ(titles.size(), size_t(game::kBusCount));
}

TEST(BusFile, BrokenFilesAreRefusedNamingTheFieldInOneLine) {
    const testing_support::BrokenField cases[] = {
        {"misspelt field", "/massKG", 7000, "massKG", "unknown field"},
        {"negative mass", "/massKg", -1, "massKg", "greater than 0"},
        {"flat shell", "/bodySizeM/1", 0, "bodySizeM", "greater than 0"},
        {"steering past a right angle", "/maxSteerAngleDeg", 95, "maxSteerAngleDeg",
         "between 0 and 90"},
        {"paint brighter than white", "/color/1", 1.5, "color[1]", "from 0 to 1"},
        {"bus number beyond the garage", "/bus", 6, "bus", "between 1 and 5"},
        {"no camera", "/camera", nullptr, "camera", "missing"},
        {"two views", "/camera/views/2", nullptr, "camera.views", "expected 3 views, found 2"},
        {"view without a place", "/camera/views/1/position", nullptr, "camera.views[1].position",
         "missing"},
        {"string for a number", "/camera/distanceM", "far", "camera.distanceM",
         "expected a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const json doc = testing_support::edited(shippedFile(1), c.pointer, c.value);
        const auto result = game::parseBusModel(doc.dump(1), "bus01.json");
        testing_support::expectRefusal(result.error, "bus01.json", c.field, c.reason);
    }
}

class BusFileDefaults : public testing_support::HeadlessEngine {};

// The chase and orbit values a bus file leaves out are the ones the rig starts with, so a bus
// without its own camera figures hands the rig exactly what it had.
TEST_F(BusFileDefaults, CameraLeftOutGivesTheRigsRestingValues) {
    json doc = {{"bus", 2},
                {"title", "Plain"},
                {"camera",
                 {{"lookAt", {0, 2, 0}},
                  {"views",
                   {{{"name", "A"}, {"position", {0, 2, 5}}},
                    {{"name", "B"}, {"position", {0, 1, 6}}},
                    {{"name", "C"}, {"position", {2, 3, -6}}}}}}}};
    const auto result = game::parseBusModel(doc.dump(), "plain.json");
    ASSERT_TRUE(result.ok()) << result.error.message();
    EXPECT_EQ(result.value->rig.mass, engine::BusRigTuning{}.mass);

    loadScene("Bus", [](engine::Scene&) {});
    const game::BusParts parts = game::buildGameplayBus(scene(), *result.value);
    const engine::VehicleCameraRig rig;
    ASSERT_NE(parts.viewConfig, nullptr);
    EXPECT_EQ(parts.viewConfig->viewDistance, rig.distance);
    EXPECT_EQ(parts.viewConfig->viewHeight, rig.height);
    EXPECT_EQ(parts.viewConfig->viewDamping, rig.rotationDamping);
    EXPECT_EQ(parts.viewConfig->viewMinDistance, rig.orbitMinDistance);
    EXPECT_EQ(parts.viewConfig->viewMinHeight, rig.orbitMinVerticalAngle);
    EXPECT_EQ(parts.root->name(), "Bus2");
    EXPECT_NE(parts.root->transform().Find("C"), nullptr) << "the views ride on the bus";
}

TEST(BusFolder, RefusesABusNumberedAgainstItsFileAndAMissingBus) {
    // Named after this process: other test programs on the machine share the temp folder.
    const auto dir = std::filesystem::path(testing::TempDir()) /
                     ("buses_numbering_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (int n = 1; n <= game::kBusCount; ++n) {
        json doc = shippedFile(n);
        if (n == 2) doc["bus"] = 3;
        if (n != 4) std::ofstream(dir / ("bus0" + std::to_string(n) + ".json")) << doc.dump();
    }
    auto result = game::loadAllBuses(dir.string());
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.file.find("bus02.json"), std::string::npos);
    EXPECT_EQ(result.error.field, "bus");

    std::ofstream(dir / "bus02.json") << shippedFile(2).dump();
    result = game::loadAllBuses(dir.string());
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.file.find("bus04.json"), std::string::npos);
    EXPECT_EQ(result.error.reason, "is missing");
}

// Asking for a bus the garage does not have is a programmer error: fatal in tests and debug
// builds; a release build logs it and carries on with the nearest bus instead of reading past
// the table.
TEST(GameContentBus, AnUnknownBusNumberIsReportedAndFallsBackToTheNearestBus) {
    game::GameContent content;
    content.setBuses(testing_support::shippedBuses());
    engine::setProgrammerErrorsFatal(true);
    EXPECT_DEATH(content.bus(0), "no bus number 0");

    engine::setProgrammerErrorsFatal(false);
    std::vector<std::string> logged;
    auto previous = engine::setLogSink(
        [&](engine::LogLevel, std::string_view, std::string_view m) { logged.emplace_back(m); });
    EXPECT_EQ(&content.bus(9), &content.buses().back());
    EXPECT_EQ(&content.bus(-1), &content.buses().front());
    EXPECT_EQ(&content.bus(3), &content.buses()[2]);
    engine::setLogSink(previous);
    engine::setProgrammerErrorsFatal(true);
    EXPECT_EQ(logged, (std::vector<std::string>{"no bus number 9", "no bus number -1"}));
}

}  // namespace
