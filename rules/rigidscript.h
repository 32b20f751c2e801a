#pragma once
// A loose prop by the road: held where it stands until something hits it, then it falls and
// tumbles under physics, with the crash sound.

#include "engine/core/component.h"

namespace game {

class rigidscript final : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
