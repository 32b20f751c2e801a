#pragma once
// A short procedural animation: key frames of position, rotation, scale or UI alpha on the
// animator's own object or on named children. Dialog pops, door hinges, limb swings,
// barriers and the train run are all clips like this.

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class AnimProperty {
    Position,  ///< local position
    Rotation,  ///< local rotation, values are Euler angles in degrees
    Scale,     ///< local scale
    Alpha      ///< alpha of the UI graphics on the object, value.x in 0..1
};

struct AnimKey {
    float time = 0;  ///< seconds from the clip's start
    Vec3 value{0, 0, 0};
};

struct AnimTrack {
    /// "" for the animator's object, else a child path as Transform::Find takes ("Door/Hinge").
    std::string path;
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimKey> keys;  ///< sorted by time
    /// Values add to the pose the target had when the animator first touched it (position
    /// and rotation) or multiply it (scale), so one clip fits any authored pose.
    bool relative = false;
    bool smooth = false;  ///< ease in and out between keys instead of linear

    /// The value at `t` seconds, held before the first and after the last key.
    Vec3 sample(float t) const;
};

struct AnimClip {
    std::vector<AnimTrack> tracks;
    bool loop = false;
    /// Advance by real time, not game time: dialogs must still animate while the game is
    /// paused (time scale 0) or slowed down.
    bool unscaledTime = false;

    /// Seconds until the last key of any track.
    float length() const;
    AnimTrack& add(std::string path, AnimProperty property, std::vector<AnimKey> keys,
                   bool relative = false);
};

}  // namespace engine
