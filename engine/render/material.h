#pragma once
// How a surface looks: colour, named float parameters ("_Speed"), named textures ("_MainTex"),
// texture offset and scale, emission, transparency. Materials are shared by reference, so one
// colour change shows on every renderer that uses the material.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/texture.h"

namespace engine {

class Material {
public:
    /// Which program draws it.
    enum class Shading {
        Lit,       ///< sun, lamps, ambient, fog, shadows
        Unlit,     ///< colour x texture, fog only (lamp glass, sprites)
        Terrain,   ///< three ground textures blended by the mesh's vertex colour (r, g, b)
        Sky,       ///< procedural sky; only as the scene's skybox
        Particle,  ///< soft round sprite, blended
    };
    /// The procedural skies, for Shading::Sky.
    enum class Sky { Day, Night, Overcast };

    Material() = default;
    explicit Material(std::string name, Vec4 color = Vec4(1))
        : name(std::move(name)), color_(color) {}
    static std::shared_ptr<Material> make(std::string name, Vec4 color = Vec4(1),
                                          Shading s = Shading::Lit) {
        auto m = std::make_shared<Material>(std::move(name), color);
        m->shading = s;
        return m;
    }

    std::string name;
    Shading shading = Shading::Lit;
    Sky sky = Sky::Day;
    /// Drawn after the opaque pass, blended by alpha, without writing depth.
    bool transparent = false;
    /// Added light, linear 0..1 per channel (lamps that glow at night).
    Vec3 emission{0, 0, 0};
    /// Surface shininess for the sun highlight, 0 (matt) .. 1 (glossy).
    float smoothness = 0.1f;

    const Vec4& color() const { return color_; }
    void setColor(const Vec4& c) { color_ = c; }

    float getFloat(std::string_view name, float fallback = 0.0f) const;
    void setFloat(std::string name, float value) { floats_[std::move(name)] = value; }
    bool hasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }

    /// Null when none is set under that name. "_MainTex" is the base texture.
    std::shared_ptr<Texture> getTexture(std::string_view name) const;
    void setTexture(std::string name, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> t) { setTexture("_MainTex", std::move(t)); }

    /// Texture coordinate offset of "_MainTex", in texture widths (scrolling arrows, belts).
    Vec2 mainTextureOffset{0, 0};
    /// Texture repeats per texture coordinate unit.
    Vec2 mainTextureScale{1, 1};

private:
    Vec4 color_{1, 1, 1, 1};
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
