#pragma once
// The screens the game is laid out for, at the pixel sizes of the devices that have them:
// phones from 16:9 to 21:9 held either way, 4:3 tablets, and the narrow desktop windows in
// which menus were once cut off. On a device a touch target needs 48 of its own pixels; a
// desktop window is only held to keeping everything inside it and apart.

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace testing_support {

struct ScreenShape {
    std::string name;
    engine::Vec2 size;     ///< pixels
    bool device = true;    ///< a phone or tablet: 48-pixel touch targets
    bool upright = false;  ///< portrait
};

inline void PrintTo(const ScreenShape& s, std::ostream* os) {
    *os << s.name;
}

/// Landscape shapes only, or with their upright forms too.
inline std::vector<ScreenShape> screenShapes(bool withUpright) {
    const std::vector<ScreenShape> landscape = {
        {"hd_16x9_1280x720", {1280, 720}},
        {"phone_16x9_1920x1080", {1920, 1080}},
        {"phone_18x9_2160x1080", {2160, 1080}},
        {"phone_19_5x9_2340x1080", {2340, 1080}},
        {"phone_20x9_2400x1080", {2400, 1080}},
        {"phone_20x9_1600x720", {1600, 720}},
        {"phone_21x9_2520x1080", {2520, 1080}},
        {"tablet_4x3_2048x1536", {2048, 1536}},
        {"tablet_4x3_1024x768", {1024, 768}},
        {"window_20x9_1200x540", {1200, 540}, false},
        {"window_20x9_1000x450", {1000, 450}, false},
    };
    std::vector<ScreenShape> out = landscape;
    if (!withUpright) return out;
    for (const ScreenShape& s : landscape)
        if (s.device) out.push_back({s.name + "_upright", {s.size.y, s.size.x}, true, true});
    return out;
}

}  // namespace testing_support
