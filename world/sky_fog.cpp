/*
 * Each frame the kind of the current skybox picks the fog colour and ambient level in the shared
 * render settings, and the weather objects pick the fog density.
 */
#include "world/sky_fog.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace game {

void SkyFog::LateUpdate() {
    auto& rs = scene().service<engine::RenderWorld>().settings;
    if (!rs.skybox) return;
    // A tinted day sky is a copy of the shared one, so other scenes keep theirs.
    if (rs.skybox->sky == engine::Material::Sky::Day && dayTint != engine::Vec4(1) &&
        rs.skybox != tintedDay_) {
        // Built on first need and then reused, so the copy holds the dayTint of that moment.
        if (!tintedDay_) {
            tintedDay_ =
                engine::Material::make("day tinted", dayTint, engine::Material::Shading::Sky);
            tintedDay_->sky = engine::Material::Sky::Day;
        }
        // The copy is a Day sky too, so the switch below still takes the day branch.
        rs.skybox = tintedDay_;
    }
    switch (rs.skybox->sky) {
        case engine::Material::Sky::Day:
            rs.fogColor = dayFog;
            rs.ambientIntensity = 1.0f;
            break;
        case engine::Material::Sky::Overcast:
            rs.fogColor = cloudFog;
            rs.ambientIntensity = cloudAmbient;
            break;
        case engine::Material::Sky::Night:
            rs.fogColor = nightFog;
            rs.ambientIntensity = nightAmbient;
            break;
    }
    bool isWet = false;
    // Empty handles and inactive objects count as dry; one active object is enough.
    for (engine::GameObject* g : wet) isWet = isWet || (g && g->activeInHierarchy());
    rs.fogDensity = isWet ? wetDensity : clearDensity;
}

}  // namespace game
