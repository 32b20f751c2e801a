#pragma once
// What a UI element hears about one pointer (mouse = 0, fingers 1..): where it is now, how far
// it moved this frame and where it went down. Positions are window pixels, origin top-left.

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;

enum class PointerEventKind {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    Drag
};

struct PointerEventData {
    int pointerId = 0;               ///< 0 mouse, 1.. touch fingers
    Vec2 position{0, 0};             ///< window pixels, origin top-left
    Vec2 delta{0, 0};                ///< pixels moved since the last frame
    Vec2 pressPosition{0, 0};        ///< where the pointer went down
    Handle<GameObject> pressTarget;  ///< the object that took the press, if any
};

}  // namespace engine
