#pragma once
// Lights two lamps in turn, half a second each (the siren's red and blue).

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class light12 final : public engine::Component {
public:
    engine::Handle<engine::GameObject> l1;
    engine::Handle<engine::GameObject> l2;
    /// Seconds each lamp stays lit.
    static constexpr float kHalfPeriodS = 0.5f;

    void Start() override;
    static void Describe(engine::TypeInfo& t);

    void lightt();
    void lighttt();
};

}  // namespace game
