#pragma once
// Visible damage of a bus: every hard hit dents the body part nearest to the impact (moves
// its mesh inwards, up to a limit) and is counted; a repair puts every part back. With
// repairByKey on, the repair key does it.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/bindings.h"

namespace engine {

class VehicleDamage final : public Component {
public:
    bool repairByKey = false;               ///< the repair key restores the body (default off)
    Key repairKey = keyOf(Action::Repair);  ///< key that repairs when repairByKey is on
    float hardHitSpeed = 4.0f;              ///< relative speed from which a hit counts, m/s
    float dentPerSpeed = 0.02f;     ///< dent depth per m/s above hardHitSpeed, metres per (m/s)
    float maxDent = 0.25f;          ///< deepest a part is pushed in, metres
    std::vector<Transform*> parts;  ///< meshes that dent; empty: the object's children at Awake

    int hardHits() const { return hardHits_; }
    /// Puts every part back where it was built.
    void repair();

    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    static void Describe(TypeInfo& t);

private:
    std::vector<Vec3> original_;  ///< each part's local position when built
    int hardHits_ = 0;
};

}  // namespace engine
