/*
 * Registers the level component types with the engine in one pass, so that operations a type lists
 * in its Describe can be called by their string names, as a delayed Invoke of "isk" or
 * "DriveBusAgain" does.
 */
#include "level/register_level.h"

#include "engine/core/type_info.h"
#include "level/charcaters_handler_script.h"
#include "level/chk_point_script.h"
#include "level/collider_for_game_over.h"
#include "level/collider_handler.h"
#include "level/complete_script2.h"
#include "level/fail_script3.h"
#include "level/final_position_script.h"
#include "level/game_failed_script2.h"
#include "level/parking_position_script.h"
#include "level/passenger_end_position.h"
#include "level/passenger_end_position_final_position.h"
#include "level/power_camera_reset.h"
#include "level/rset_script.h"

namespace game {

// Types without a Describe of their own, such as PassengerEndPosition, are listed too. An
// operation added for calls by name needs both its Describe entry and its type's line here.
void registerLevelComponents() {
    engine::registerType<ColliderForGameOver>();
    engine::registerType<FailScript3>();
    engine::registerType<ColliderHandler>();
    engine::registerType<CompleteScript2>();
    engine::registerType<ChkPointScript>();
    engine::registerType<GameFailedScript2>();
    engine::registerType<powerCameraReset>();
    engine::registerType<RsetScript>();
    engine::registerType<ParkingPositionScript>();
    engine::registerType<PassengerEndPosition>();
    engine::registerType<CharcatersHandlerScript>();
    engine::registerType<FinalPositionScript>();
    engine::registerType<PassengerEndPositionFinalPosition>();
}

}  // namespace game
