/*
 * Swaps the main texture on the material of the projector that shares its object.
 */
#include "world/decal_settings.h"

#include "engine/core/game_object.h"
#include "engine/render/projector.h"

namespace game {

void DecalSettings::Describe(engine::TypeInfo& t) {
    t.op("SetDecalImage", &DecalSettings::SetDecalImage);
}

void DecalSettings::SetDecalImage(std::string imageType) {
    auto* projector = gameObject().GetComponent<engine::Projector>();
    if (!projector || !projector->material) return;
    std::shared_ptr<engine::Texture> image;
    if (imageType == "friend")
        image = FriendlyDecalImage;
    else if (imageType == "enemy")
        image = EnemyDecalImage;
    else if (imageType == "neutral")
        image = NeutralDecalImage;
    else if (imageType == "self")
        image = SelfDecalImage;
    // An unknown name and an unassigned image field both arrive here as null, so the slot is set
    // to null instead of keeping the last picture.
    projector->material->setTexture("_MainTex", image);
}

}  // namespace game
