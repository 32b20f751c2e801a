#pragma once
// Every colour of the driving screen in one place: the HUD's panels and controls, the cockpit
// row, the stop's gauges, the route pointer and the level's dialogs. A colour that two blocks
// share is one name here, so a panel cannot drift from its neighbour.

#include "engine/core/math.h"

namespace game::hud_palette {

using engine::Vec4;

// Shared by every block.
inline constexpr Vec4 kIcon{0.95f, 0.96f, 0.97f, 1};           ///< icons and labels
inline constexpr Vec4 kOutline{0, 0, 0, 0.85f};                ///< letter outlines
inline constexpr Vec4 kAccent{1.0f, 0.74f, 0.12f, 1};          ///< amber: clock, cash, stars
inline constexpr Vec4 kPanel{0.06f, 0.07f, 0.09f, 0.78f};      ///< backing of every block
inline constexpr Vec4 kButtonFace{0.2f, 0.23f, 0.27f, 0.95f};  ///< round-cornered controls
inline constexpr Vec4 kGo{0.16f, 0.72f, 0.28f, 1};             ///< D selected, the doors' lit gauge

// The controls.
inline constexpr Vec4 kReverseLit{0.95f, 0.42f, 0.08f, 1};  ///< R selected, reverse lamp
inline constexpr Vec4 kStartRed{0.78f, 0.1f, 0.08f, 1};
inline constexpr Vec4 kBrakeRed{0.9f, 0.08f, 0.06f, 1};
inline constexpr Vec4 kPedalMetal{0.8f, 0.82f, 0.84f, 1};
inline constexpr Vec4 kBrakePedal{0.86f, 0.74f, 0.72f, 1};
inline constexpr Vec4 kSteeringWheel{0.88f, 0.89f, 0.92f, 0.95f};
inline constexpr Vec4 kCoinStar{0.55f, 0.36f, 0.02f, 1};

// The cockpit row.
inline constexpr Vec4 kIndicatorAmber{1.0f, 0.62f, 0.08f, 1};
inline constexpr Vec4 kHazardRed{0.9f, 0.15f, 0.1f, 1};
inline constexpr Vec4 kHeadlampOff{0.55f, 0.58f, 0.62f, 1};
inline constexpr Vec4 kHeadlampOn{1, 0.9f, 0.3f, 1};
inline constexpr Vec4 kSirenRedLit{1, 0.1f, 0.1f, 1};
inline constexpr Vec4 kSirenRedDark{0.45f, 0.2f, 0.2f, 1};
inline constexpr Vec4 kSirenBlueLit{0.2f, 0.4f, 1, 1};
inline constexpr Vec4 kSirenBlueDark{0.2f, 0.25f, 0.45f, 1};

// The stop's gauges and messages.
inline constexpr Vec4 kStopPanel{0.06f, 0.07f, 0.09f, 0.82f};  ///< a little denser than kPanel
inline constexpr Vec4 kWarn{0.86f, 0.14f, 0.1f, 0.92f};
inline constexpr Vec4 kRewardBacking{0.05f, 0.3f, 0.1f, 0.85f};
inline constexpr Vec4 kDoorLeaf{0.9f, 1, 0.92f, 0.95f};

// The route pointer: magenta, as the beacon over the next stop; nothing else has it.
inline constexpr Vec4 kRoute{1.0f, 0.25f, 0.85f, 1};
inline constexpr Vec4 kCheckpointText{0.35f, 0.95f, 0.45f, 1};

// The level's dialogs.
inline constexpr Vec4 kDialogBackdrop{0, 0, 0, 0.55f};
inline constexpr Vec4 kDialogPanel{0.08f, 0.09f, 0.12f, 0.96f};
inline constexpr Vec4 kDialogButtonFace{0.2f, 0.23f, 0.27f, 1};
inline constexpr Vec4 kDialogGo{0.16f, 0.62f, 0.26f, 1};
inline constexpr Vec4 kFailRed{0.85f, 0.16f, 0.1f, 1};
inline constexpr Vec4 kStarDim{0.3f, 0.3f, 0.34f, 1};
inline constexpr Vec4 kFocus{1.0f, 0.85f, 0.3f, 1};
inline constexpr Vec4 kArmed{0.95f, 0.15f, 0.1f, 1};

}  // namespace game::hud_palette
