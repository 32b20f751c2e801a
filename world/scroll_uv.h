#pragma once
// Scrolls its material's main texture with game time: offset = time x speed, without bound.

#include "engine/core/component.h"

namespace game {

class ScrollUV final : public engine::Component {
public:
    float scrollSpeed_X = 0.5f;  ///< texture widths per second
    float scrollSpeed_Y = 0.5f;  ///< texture heights per second

    void Update() override;
};

}  // namespace game
