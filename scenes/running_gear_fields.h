#pragma once
// The running gear's fields, named alike in the bus, rig, sandbox vehicle and trailer files.

#include "engine/core/content_reader.h"

namespace game {

/// The keys readRunningGear reads, for the files' lists of allowed fields.
inline constexpr const char* kRunningGearFields[] = {
    "trackM",      "wheelRadiusM", "wheelMassKg", "suspensionTravelM",
    "springNPerM", "damperNsPerM", "grip"};

/// Reads the track, the wheels, the springs and the grip into `t` (a tuning with the members
/// track, wheelRadius, wheelMass, suspensionDistance, spring, damper and grip), each keeping its
/// default when the file leaves it out.
template <class Tuning>
void readRunningGear(const engine::content::Json& root, Tuning& t) {
    namespace c = engine::content;
    c::readPositive(root, "", "trackM", t.track);
    c::readPositive(root, "", "wheelRadiusM", t.wheelRadius);
    c::readPositive(root, "", "wheelMassKg", t.wheelMass);
    c::readPositive(root, "", "suspensionTravelM", t.suspensionDistance);
    c::readPositive(root, "", "springNPerM", t.spring);
    c::readNonNegative(root, "", "damperNsPerM", t.damper);
    c::readPositive(root, "", "grip", t.grip);
}

}  // namespace game
