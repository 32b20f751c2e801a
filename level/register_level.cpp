#include "level/register_level.h"

#include "engine/core/type_info.h"
#include "level/checkpoint_zones.h"
#include "level/fail_zones.h"
#include "level/power_camera_reset.h"
#include "level/rset_script.h"

namespace game {

void registerLevelComponents() {
    engine::registerType<ColliderForGameOver>();
    engine::registerType<FailScript3>();
    engine::registerType<ColliderHandler>();
    engine::registerType<CompleteScript2>();
    engine::registerType<ChkPointScript>();
    engine::registerType<GameFailedScript2>();
    engine::registerType<powerCameraReset>();
    engine::registerType<RsetScript>();
}

}  // namespace game
