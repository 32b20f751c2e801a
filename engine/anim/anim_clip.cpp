/*
 * Turns key frames into values: a track is interpolated between the two keys around a time, and a
 * clip lasts until the latest last key of its tracks. Nothing here sorts keys, so they must arrive
 * in time order.
 */
#include "engine/anim/anim_clip.h"

#include <algorithm>

namespace engine {

Vec3 AnimTrack::sample(float t) const {
    if (keys.empty()) return {0, 0, 0};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The early returns leave t between the first and last key times, so the search never yields
    // begin or end and it - 1 is valid.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const AnimKey& k) { return v < k.time; });
    const AnimKey& b = *it;
    const AnimKey& a = *(it - 1);
    const float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.0f;
    // Smoothstep: f = 0.25 becomes 0.0625 * 2.5 = 0.156, a slow start that mirrors the slow
    // finish.
    if (smooth) f = f * f * (3.0f - 2.0f * f);
    return a.value + (b.value - a.value) * f;
}

float AnimClip::length() const {
    float l = 0;
    for (const AnimTrack& t : tracks)
        if (!t.keys.empty()) l = std::max(l, t.keys.back().time);
    return l;
}

AnimTrack& AnimClip::add(std::string path, AnimProperty property, std::vector<AnimKey> keys,
                         bool relative) {
    AnimTrack t;
    t.path = std::move(path);
    t.property = property;
    t.keys = std::move(keys);
    t.relative = relative;
    tracks.push_back(std::move(t));
    // The reference lasts only until the next add, which may reallocate tracks.
    return tracks.back();
}

}  // namespace engine
