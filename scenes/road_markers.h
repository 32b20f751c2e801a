#pragma once
// Marker posts along both edges of a level's road, so the road reads as a road from the
// driver's seat in any light: yellow posts at the outer edge of each shoulder, with a reflector
// that catches the headlights (red on the left, amber on the right). They
// stand on the verge, never on the road, in water or on a bridge, and carry no collider: the
// bus brushes past them. Where the road passes a fail zone (a cliff or deep water), red and
// white boards line that side of the road instead.

#include "engine/core/scene.h"
#include "rules/level_layout.h"
#include "world/terrain.h"

namespace engine {
class GameObject;
}

namespace game {

struct RoadMarkerLook {
    float spacingM = 14.0f;        ///< metres between posts along the route, each side
    float heightM = 1.2f;          ///< post height
    float widthM = 0.22f;          ///< post width and depth
    float outsideM = 0.6f;         ///< metres past the shoulder's outer edge
    float drawDistanceM = 200.0f;  ///< metres (before the quality's detail scale) they show to
};

/// "RoadMarkers" under `world`: one "RoadMarker" object per post, each with its post and
/// reflector meshes. Nothing is made in a headless run: only ever drawn.
engine::GameObject& buildRoadMarkers(engine::Scene& s, engine::GameObject& world,
                                     const LevelLayout& layout, const TerrainData& terrain,
                                     const RoadMarkerLook& look = {});

/// "HazardBoards" under `world`: red and white boards on posts ("HazardBoard") along the road's
/// edge wherever it passes a fail zone, on the zone's side, from a little before it to a little
/// after. Nothing is made in a headless run.
engine::GameObject& buildHazardBoards(engine::Scene& s, engine::GameObject& world,
                                      const LevelLayout& layout, const TerrainData& terrain);

}  // namespace game
