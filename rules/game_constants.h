#pragma once
// The game's store keys, their codes, and the scene names, in one place.

#include <string>
#include <string_view>

#include "rules/run_state.h"

namespace game {

/// The class that holds the selected environment number (it lives in `engine`'s run state).
struct GameConstants {
    static int& enviormentNo(engine::Engine& engine) { return runState(engine).enviormentNo; }
};

namespace scenes {
inline constexpr std::string_view kMainMenu = "MainMenu";
inline constexpr std::string_view kBusSelection = "BusSelection";
inline constexpr std::string_view kLevelSelection = "LevelSelection";
inline constexpr std::string_view kGameplay = "Gameplay";
inline constexpr std::string_view kFreeMode = "FreeMode";
inline constexpr std::string_view kEnvironmentSelection = "Environment Selection";
/// The drivetrain sandbox, apart from the bus game.
inline constexpr std::string_view kDrivetrain = "Drivetrain";
}  // namespace scenes

namespace keys {
inline constexpr std::string_view kUserCash = "UserCash";
inline constexpr std::string_view kSelectedMode = "SelectedMode";
inline constexpr std::string_view kSelectedBus = "SelectedBus";
inline constexpr std::string_view kCurrentLevel = "CurrentLevel";
inline constexpr std::string_view kTotalLevels = "totalLevels";
inline constexpr std::string_view kShowRateDialog = "ShowRateDialog";
inline constexpr std::string_view kAlreadyRated = "AlreadyRated";
inline constexpr std::string_view kControls = "Controls";
inline constexpr std::string_view kTiltEnabled = "tiltEnabled";
inline constexpr std::string_view kWeather = "weather";
inline constexpr std::string_view kGraphic = "graphic";
inline constexpr std::string_view kDayNight = "daynight";
inline constexpr std::string_view kSound = "sound";
inline constexpr std::string_view kSound2 = "sound2";
inline constexpr std::string_view kBusSpeed = "BusSpeed";
/// The environment selection's last choice, 1..3: the look every level is drawn in.
inline constexpr std::string_view kEnvironment = "environment";

/// "level" + N + "stars": best star count of level N.
inline std::string levelStars(int level) {
    return "level" + std::to_string(level) + "stars";
}
/// "Bus" + N + "Status": 1 when bus N (2..5) has been bought.
inline std::string busStatus(int bus) {
    return "Bus" + std::to_string(bus) + "Status";
}
/// "Already" + N + "Showed": 2 once the rate prompt was offered after level N.
inline std::string alreadyShowed(int level) {
    return "Already" + std::to_string(level) + "Showed";
}
}  // namespace keys

/// Codes stored under the keys above.
namespace codes {
inline constexpr int kModeCareer = 1, kModeFree = 2;
inline constexpr int kControlsButtons = 1, kControlsWheel = 2, kControlsTilt = 3;
inline constexpr int kWeatherRain = 1, kWeatherSnow = 2, kWeatherSunny = 3;
inline constexpr int kGraphicLow = 1, kGraphicMedium = 2, kGraphicHigh = 3;
inline constexpr int kDay = 1, kNight = 2;
inline constexpr int kSoundOn = 1, kSoundOff = 2;
inline constexpr int kLevelCount = 10;
}  // namespace codes

/// Engine quality preset index for a stored "graphic" code: low 0, medium 2, anything else 4.
inline int qualityLevelForGraphic(int graphic) {
    return graphic == codes::kGraphicLow ? 0 : graphic == codes::kGraphicMedium ? 2 : 4;
}

}  // namespace game
