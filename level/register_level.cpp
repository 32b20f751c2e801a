#include "level/register_level.h"

#include "engine/core/type_info.h"
#include "level/charcaters_handler_script.h"
#include "level/final_position_script.h"
#include "level/parking_position_script.h"
#include "level/passenger_end_position.h"
#include "level/passenger_end_position_final_position.h"

namespace game {

void registerLevelComponents() {
    engine::registerType<ParkingPositionScript>();
    engine::registerType<PassengerEndPosition>();
    engine::registerType<CharcatersHandlerScript>();
    engine::registerType<FinalPositionScript>();
    engine::registerType<PassengerEndPositionFinalPosition>();
}

}  // namespace game
