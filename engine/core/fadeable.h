#pragma once
// Something with an opacity an animator may fade: the UI's graphics. The animator knows only
// this, not what the thing draws.

namespace engine {

class Fadeable {
public:
    virtual ~Fadeable() = default;
    /// Opacity, 0 clear to 1 opaque.
    virtual float alpha() const = 0;
    virtual void setAlpha(float a) = 0;
};

}  // namespace engine
