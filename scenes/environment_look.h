#pragma once
// How the world looks in each choice of the environment selection: the colours of the ground's
// grass, rock and road, the kind and colours of the trees, the colour of the scattered stones,
// the tint of the day sky and the colour of the day's haze. Read from
// assets/environments/environmentNN.json (format in assets/environments/README.md); a level's
// layout, stops and rules are the same in every environment, only its look changes.

#include <string>
#include <vector>

#include "engine/core/load_result.h"
#include "engine/core/math.h"

namespace game {

/// The environments of the environment selection, numbered as its buttons.
inline constexpr int kEnvironmentCount = 3;

/// The shape of a level's tree crowns.
enum class TreeKind { Pine, Broadleaf, Scrub };

struct EnvironmentLook {
    int number = 1;                       ///< 1..kEnvironmentCount, the stored "environment"
    std::string title = "MOUNTAIN PASS";  ///< as the selection's button reads
    /// Each ground texture is noise between a dark and a light colour (linear RGBA, 0..1).
    engine::Vec4 grassDark{0.18f, 0.34f, 0.10f, 1}, grassLight{0.36f, 0.55f, 0.20f, 1};
    engine::Vec4 rockDark{0.35f, 0.34f, 0.33f, 1}, rockLight{0.62f, 0.60f, 0.57f, 1};
    engine::Vec4 roadDark{0.30f, 0.22f, 0.14f, 1}, roadLight{0.52f, 0.41f, 0.28f, 1};
    float rockSlope = 0.22f;  ///< slope (1 - n.y) from which the ground shows rock
    TreeKind trees = TreeKind::Pine;
    /// A second kind of tree standing among the first, and the share of the trees it makes
    /// (0: none).
    TreeKind otherTrees = TreeKind::Broadleaf;
    float otherTreeShare = 0.0f;
    engine::Vec4 leavesDark{0.13f, 0.33f, 0.11f, 1}, leavesLight{0.2f, 0.42f, 0.12f, 1};
    engine::Vec4 bark{0.35f, 0.24f, 0.14f, 1};
    engine::Vec4 stone{0.75f, 0.73f, 0.7f, 1};    ///< the scattered rocks' tint
    engine::Vec4 skyTint{1, 1, 1, 1};             ///< multiplies the day sky
    engine::Vec4 dayFog{0.70f, 0.80f, 0.92f, 1};  ///< haze under the day sky
};

/// Reads and validates one environment file.
engine::LoadResult<EnvironmentLook> loadEnvironmentLook(const std::string& path);
/// Same, from text already read; `file` names it in errors.
engine::LoadResult<EnvironmentLook> parseEnvironmentLook(const std::string& text,
                                                         const std::string& file);
/// Reads environment01.json … environment03.json from `dir`, each numbered as its file.
engine::LoadResult<std::vector<EnvironmentLook>> loadAllEnvironments(const std::string& dir);

}  // namespace game
