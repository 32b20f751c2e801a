/*
 * Compares what the coming frame would draw with a record of the last drawn one. unchanged() has
 * describe() reduce the world and the UI to a Frame in now_, then checks that against last_ and
 * lastUi_. A mismatch makes the new description the record; a frame that cannot be described drops
 * the record.
 */
#include "engine/render/still_frame.h"

#include <cstring>

#include "engine/core/texture.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"

namespace engine {

namespace {

// Compares bit patterns, so 0.0 against -0.0 counts as a change and only costs a redraw. The empty
// test keeps a possibly null data() away from memcmp.
template <class T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool sameCommands(const std::vector<UiDrawCommand>& a, const std::vector<UiDrawCommand>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].texture != b[i].texture || a[i].firstIndex != b[i].firstIndex ||
            a[i].indexCount != b[i].indexCount || a[i].clip != b[i].clip)
            return false;
    return true;
}

}  // namespace

bool StillFrame::describe(const RenderWorld* world, const UiDrawList& ui, Frame& out) {
    // A world with anything in it is drawn every frame: nothing else to look at then.
    if (world && (!world->renderers().empty() || !world->particleSystems().empty() ||
                  !world->projectors().empty()))
        return false;
    // `out` still holds an older frame's lists, so they are emptied before being filled.
    out.cameras.clear();
    out.textureVersions.clear();
    // A texture can keep its address while its version moves on, which sameCommands alone would
    // miss.
    for (const UiDrawCommand& c : ui.commands)
        out.textureVersions.push_back(c.texture ? c.texture->version : 0);
    if (!world) return true;
    const bool sky =
        world->settings.skybox && world->settings.skybox->shading == Material::Shading::Sky;
    for (const Camera* c : world->camerasInDepthOrder()) {
        if (c->postProcess) return false;
        if (c->clearFlags == Camera::Clear::Skybox && sky) return false;
        // Without a sky the skybox clear is the background colour.
        const Camera::Clear clear =
            c->clearFlags == Camera::Clear::Skybox ? Camera::Clear::SolidColor : c->clearFlags;
        out.cameras.push_back({c->rect, c->backgroundColor, int(clear)});
    }
    return true;
}

bool StillFrame::unchanged(const RenderWorld* world, const UiDrawList& ui, int outputW, int outputH,
                           int sceneW, int sceneH, uint64_t quality) {
    now_.outputW = outputW, now_.outputH = outputH, now_.sceneW = sceneW, now_.sceneH = sceneH;
    now_.quality = quality;
    if (!describe(world, ui, now_)) {
        // The undescribed frame replaces the picture on screen, so even a return to the earlier
        // menu has to be drawn once.
        valid_ = false;
        return false;
    }
    const bool same =
        valid_ && now_.outputW == last_.outputW && now_.outputH == last_.outputH &&
        now_.sceneW == last_.sceneW && now_.sceneH == last_.sceneH &&
        now_.quality == last_.quality && now_.cameras == last_.cameras &&
        now_.textureVersions == last_.textureVersions && sameBytes(ui.vertices, lastUi_.vertices) &&
        sameBytes(ui.indices, lastUi_.indices) && sameCommands(ui.commands, lastUi_.commands);
    if (same) return true;
    // Swapping leaves the old vectors in now_, where the next describe() can reuse their storage.
    std::swap(last_, now_);
    lastUi_ = ui;
    valid_ = true;
    return false;
}

}  // namespace engine
