#pragma once
// Layout and text helpers shared by the in-level HUD builders, so every panel of the driving
// screen is placed and lettered the same way.

#include <string>
#include <utility>

#include "engine/core/math.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "scenes/hud_palette.h"

namespace game::hud_kit {

using hud_palette::kAccent;
using hud_palette::kIcon;
using hud_palette::kOutline;

// The top strip the driving cameras keep the bus out of, in canvas units of the 1280x720
// reference: the top row of labels and buttons (to 104; the room between the level label and
// the clock is free for a pointer to the next stop), then one slot for the messages (the
// reward, the warnings, the key hint), each drawn over the one before.
inline constexpr float kMessageFromTop = 112;
inline constexpr engine::Vec2 kMessageSize{520, 60};

/// Canvas units across that the driving screen always has, however narrow the window: the
/// top row and the bottom row of controls need them (the 4:3 tablet has a little more), so an
/// upright phone shows the HUD smaller instead of piling the steering onto the speedometer.
/// The HUD and the level's dialogs and pause button share it, so they line up.
inline constexpr engine::Vec2 kKeepInside{1100, 0};

/// The desktop's keys for the key hint, in two short lines.
inline constexpr const char* kKeyHintDrive =
    "E engine    W/S pedals    F/R drive/reverse    G doors";
inline constexpr const char* kKeyHintMore = "Backspace reset    C camera    Esc pause";

/// A box `size` big whose edges sit `inset` in from the `anchor` corner or edge (for an edge
/// centre, `inset` on that axis is an offset from the middle). The pivot is the box's centre,
/// so scaling or turning it keeps it in place.
inline engine::ui::Layout fromCorner(engine::Vec2 anchor, engine::Vec2 inset, engine::Vec2 size) {
    auto axis = [](float a, float in, float extent) {
        if (a <= 0.0f) return in + extent * 0.5f;
        if (a >= 1.0f) return -(in + extent * 0.5f);
        return in;
    };
    engine::ui::Layout l = engine::ui::Layout::at(
        anchor, {axis(anchor.x, inset.x, size.x), axis(anchor.y, inset.y, size.y)}, size);
    l.pivot = engine::ui::kCenter;
    return l;
}

/// A text that stays readable over the world: bold, outlined, on one line, shrunk to fit.
inline engine::Text& label(engine::ui::Parent parent, std::string name,
                           const engine::ui::Layout& layout, std::string text, float size,
                           engine::Vec4 color = kIcon,
                           engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    engine::Text& t =
        engine::ui::makeText(parent, std::move(name), layout, std::move(text), size, color, align);
    t.fontStyle = engine::FontStyle::Bold;
    t.outline = true;
    t.outlineColor = kOutline;
    t.wrap = false;
    t.bestFit = true;
    t.minSize = 12;
    return t;
}

}  // namespace game::hud_kit
