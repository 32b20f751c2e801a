/*
 * Registers three sky materials by name, each with a callback that builds a white sky-shaded
 * material and picks its sky.
 */
#include "engine/render/skyboxes.h"

#include "engine/core/resources.h"
#include "engine/render/material.h"

namespace engine {

void addSkyboxResources(Resources& r) {
    const struct {
        const char* name;
        Material::Sky sky;
    } skies[] = {{"day", Material::Sky::Day},
                 {"night", Material::Sky::Night},
                 {"cloud", Material::Sky::Overcast}};
    // Each callback copies its entry, since the table is gone when this function returns.
    for (const auto& s : skies)
        r.addAsset<Material>(s.name, [s] {
            auto m = Material::make(s.name, Vec4(1), Material::Shading::Sky);
            m->sky = s.sky;
            return m;
        });
}

}  // namespace engine
