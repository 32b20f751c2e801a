#pragma once
// The level-complete dialog: rates the level by the time left when it opens and shows the
// level's best star count; Next goes on to the following level (after the last one, to the
// main menu), Home to the main menu. At the end of a free drive it rates nothing and offers
// Restart (the same drive again) and Home.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

namespace game {

class GameCompleteScript final : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> stars;  ///< the three star images

    void Start() override;
    static void Describe(engine::TypeInfo& t);

    void NextButtonClicked();
    void HomeButtonClicked();
    void RestartButtonClicked();

private:
    float star1 = 60;  ///< seconds left for three stars
    float star2 = 40;  ///< for two
    float star3 = 20;  ///< for one
};

}  // namespace game
