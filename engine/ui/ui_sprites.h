#pragma once
// The UI's pictures, drawn in code once per process and shared: rounded panels (sliced, so
// any button size keeps round corners), discs, rings, arrows, stars, a pedal and a steering
// wheel. White on transparent, so an Image's colour tints them.

#include <map>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/sprite.h"

namespace engine {

enum class ArrowDirection { Left, Right, Up, Down };

class UiSprites final : public EngineService {
public:
    explicit UiSprites(Engine&) {}

    /// A plain white square: solid-colour images that still batch with textured ones.
    Sprite white();
    /// A rounded rectangle for sliced images; `radius` in texture pixels = canvas units.
    Sprite roundedRect(int radius = 16);
    /// A filled circle `diameter` pixels across.
    Sprite circle(int diameter = 128);
    /// A circle outline; `thickness` in pixels.
    Sprite ring(int diameter = 128, int thickness = 12);
    /// A solid triangle arrow pointing `dir`.
    Sprite arrow(ArrowDirection dir);
    /// A five-pointed star.
    Sprite star(int size = 128);
    /// A pedal plate: tall rounded plate with darker ribs.
    Sprite pedal();
    /// A steering wheel: rim, three spokes and a hub.
    Sprite wheel(int diameter = 256);

private:
    std::map<std::string, Sprite> cache_;
};

}  // namespace engine
