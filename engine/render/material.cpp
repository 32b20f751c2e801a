/*
 * Looks up and edits named parameters; a missing name yields the fallback or null and adds no map
 * entry.
 */
#include "engine/render/material.h"

namespace engine {

float Material::getFloat(std::string_view n, float fallback) const {
    auto it = floats_.find(n);
    return it == floats_.end() ? fallback : it->second;
}

std::shared_ptr<Texture> Material::getTexture(std::string_view n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::setTexture(std::string n, std::shared_ptr<Texture> t) {
    // Null removes the name, so a null from getTexture means unset.
    if (t)
        textures_[std::move(n)] = std::move(t);
    else if (auto it = textures_.find(n); it != textures_.end())
        textures_.erase(it);
}

}  // namespace engine
