#pragma once
// Picks the image its projector casts by name: "friend", "enemy", "neutral" or "self"; any
// other name clears the image.

#include <string>

#include "engine/core/component.h"
#include "engine/core/texture.h"

namespace game {

class DecalSettings final : public engine::Component {
public:
    std::shared_ptr<engine::Texture> FriendlyDecalImage;
    std::shared_ptr<engine::Texture> EnemyDecalImage;
    std::shared_ptr<engine::Texture> NeutralDecalImage;
    std::shared_ptr<engine::Texture> SelfDecalImage;

    static void Describe(engine::TypeInfo& t);
    void SetDecalImage(std::string imageType);
};

}  // namespace game
