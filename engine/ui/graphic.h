#pragma once
// Base of everything a canvas draws (images, texts). A graphic has a colour, may take part in
// pointer hit tests, and carries a tint that buttons and toggles set for their states.

#include "engine/core/component.h"
#include "engine/core/fadeable.h"
#include "engine/core/math.h"
#include "engine/ui/ui_mesh_writer.h"
#include "engine/ui/ui_node.h"

namespace engine {

class Graphic : public Component, public Fadeable {
public:
    Vec4 color{1, 1, 1, 1};     ///< linear RGBA, 0..1
    bool raycastTarget = true;  ///< whether pointers can hit it
    /// Multiplied with `color` when drawing; set by a Selectable for its current state.
    Vec4 tint{1, 1, 1, 1};

    /// Colour actually drawn.
    Vec4 drawColor() const { return color * tint; }
    float alpha() const override { return color.w; }
    void setAlpha(float a) override { color.w = a; }

    /// Appends this graphic's geometry for its laid-out node.
    virtual void populate(UiMeshWriter& out, const UiNode& node) = 0;
    /// Whether a window pixel hits this graphic.
    virtual bool hit(Vec2 screen, const UiNode& node) const;
};

}  // namespace engine
