/*
 * Uploads the frame's UI triangles and draws them command by command, either straight to the
 * output or into a cached image. build comes first and sets the list and the output size that the
 * rest use. draw then takes the direct way; otherwise updateImage redraws the changed rectangles,
 * and lay blends the image over the scene or readImage copies it to memory. The tiles, fresh_ and
 * the unread parts record how far the image and its copy lag behind the list.
 */
#include "engine/platform/gl_hud.h"

#include <cstddef>

#include "engine/core/engine.h"
#include "engine/platform/gl_resources.h"
#include "engine/platform/gl_shaders.h"
#include "engine/render/render_world.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Needs a current GL context, as does the destructor.
GlHud::GlHud() {
    namespace s = gl_shaders;
    ok_ = program_.build("ui", s::kUiVertex, s::kUiFragment);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The index buffer's binding is part of the vertex array, so it has to be bound while vao_ is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // The attributes below are 2 + 2 + 4 floats, the whole vertex; a new field would break this
    // layout.
    static_assert(sizeof(UiVertex) == 8 * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glGenVertexArrays(1, &rectsVao_);
    glGenBuffers(1, &rectsVbo_);
    glBindVertexArray(rectsVao_);
    glBindBuffer(GL_ARRAY_BUFFER, rectsVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    // The sampler never changes unit: set it once.
    program_.use();
    glUniform1i(program_.loc("uTex"), 0);
    glUseProgram(0);
}

GlHud::~GlHud() {
    image_.free();
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &rectsVao_);
    glDeleteBuffers(1, &rectsVbo_);
}

void GlHud::build(Scene& scene, int outW, int outH) {
    outW_ = outW, outH_ = outH;
    list_.clear();
    const Vec2 size{float(outW_), float(outH_)};
    if (auto* uis = scene.findService<UiSystem>()) uis->buildDrawList(size, list_);
    // The overlay is appended after the UI and commands are drawn in order, so it lands on top.
    if (auto* world = scene.findService<RenderWorld>(); world && world->overlay)
        world->overlay(size, list_);
}

void GlHud::begin() {
    glViewport(0, 0, outW_, outH_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the cleared image ends up with colour multiplied by alpha:
    // white at alpha 0.5 over nothing leaves 0.5 in both, which is what lay blends with.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    program_.use();
    glUniform2f(program_.loc("uScreen"), float(outW_), float(outH_));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list_.vertices.size() * sizeof(UiVertex)),
                 list_.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list_.indices.size() * sizeof(uint32_t)),
                 list_.indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
}

// The viewport, program and texture stay as begin and the commands left them.
void GlHud::end() {
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void GlHud::drawCommands(const PixelRect* within, GlResources& resources, GlFrameStats& stats) {
    for (size_t i = 0; i < list_.commands.size(); ++i) {
        const UiDrawCommand& c = list_.commands[i];
        // Skips empty commands and those that would read past the uploaded indices.
        if (c.indexCount == 0 || c.firstIndex + c.indexCount > list_.indices.size()) continue;
        PixelRect r = commandClip(c, outW_, outH_);
        if (within) {
            // These rectangles run parallel to the commands, so `within` may be given only after
            // tiles_.update has seen this list.
            if (tiles_.commandRects()[i].intersect(*within).empty()) continue;
            r = r.intersect(*within);
        }
        if (r.empty()) continue;
        // GL counts rows from the bottom: on an output 1080 high, a rectangle at y 100 and 50 high
        // starts at row 930.
        glScissor(r.x, glBottom(r), r.w, r.h);
        glBindTexture(GL_TEXTURE_2D, resources.textureFor(c.texture));
        glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(c.firstIndex) * sizeof(uint32_t)));
        stats.drawCalls++;
    }
}

void GlHud::draw(GlResources& resources, GlFrameStats& stats) {
    if (list_.commands.empty() || list_.indices.empty()) return;
    begin();
    drawCommands(nullptr, resources, stats);
    end();
}

bool GlHud::updateImage(GlResources& resources, GlFrameStats& stats) {
    // Switched off, the image and its tiles stay as they were: they still match each other.
    if (!imageOn_) return false;
    if (list_.commands.empty() || list_.indices.empty()) {
        // The image no longer matches any list, so the next UI starts with a full redraw.
        fresh_ = false;
        tiles_.reset();
        return false;
    }
    // A texture is known by its GL name and version; a name freed may name another later.
    textureKeys_.clear();
    // One key per command, in the commands' order. The count of deleted textures enters every key,
    // so a reused name cannot pass for the old texture.
    for (const UiDrawCommand& c : list_.commands)
        textureKeys_.push_back(uint64_t(resources.textureFor(c.texture)) * 0x9e3779b97f4a7c15ull ^
                               (c.texture ? c.texture->version : 0) * 0xc2b2ae3d27d4eb4full ^
                               resources.texturesDeleted() * 0x165667b19e3779f9ull);
    tiles_.update(list_, outW_, outH_, textureKeys_);
    // Redrawing most of the HUD into its image and laying that over costs more than drawing it
    // straight: a UI that changes nearly everywhere (a fade, a new screen) is drawn so.
    if (tiles_.changedTiles() * 2 > tiles_.inkedTiles()) {
        // The tiles have moved on to this list but the image has not, so later differences alone
        // would not bring it up to date.
        fresh_ = false;
        return false;
    }
    if (image_.w != outW_ || image_.h != outH_) {
        image_.make(outW_, outH_, 0, true, false);
        allUnread_ = true;
        glBindTexture(GL_TEXTURE_2D, image_.color);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // New storage holds none of the UI, so all of it is drawn below.
        fresh_ = false;
    }
    const std::vector<PixelRect> rects =
        fresh_ ? tiles_.changedRects() : std::vector<PixelRect>{{0, 0, outW_, outH_}};
    if (rects.empty()) return true;  // the image shows this frame's HUD already
    // What the processor's stretch reads back of it next.
    if (!allUnread_) unread_.insert(unread_.end(), rects.begin(), rects.end());
    // Caps a list that only readImage empties; past 64 parts the next read takes the whole image.
    if (unread_.size() > 64) allUnread_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, image_.fbo);
    begin();
    glClearColor(0, 0, 0, 0);
    for (const PixelRect& r : rects) {
        // The scissor limits the clear to this rectangle; every command that touches it is then
        // redrawn, changed or not, because their layers blend.
        glScissor(r.x, glBottom(r), r.w, r.h);
        glClear(GL_COLOR_BUFFER_BIT);
        drawCommands(&r, resources, stats);
    }
    end();
    fresh_ = true;
    return true;
}

void GlHud::drawRects(GlProgram& p, const std::vector<PixelRect>& rects) {
    if (rects.empty()) return;
    rectVertices_.clear();
    for (const PixelRect& r : rects) {
        const float x0 = float(r.x), x1 = float(r.x + r.w);
        const float y0 = float(glBottom(r)), y1 = float(glBottom(r) + r.h);
        // Two triangles, six corners of two floats each, hence the division by 2 in the draw call.
        for (float v : {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1}) rectVertices_.push_back(v);
    }
    p.use();
    glUniform2f(p.loc("uOut"), float(outW_), float(outH_));
    glBindVertexArray(rectsVao_);
    glBindBuffer(GL_ARRAY_BUFFER, rectsVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(rectVertices_.size() * sizeof(float)),
                 rectVertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(rectVertices_.size() / 2));
}

// Offsets follow the size of the last build, so updateImage must have brought the image to that
// size first.
const std::vector<uint8_t>& GlHud::readImage() {
    const size_t bytes = size_t(outW_) * size_t(outH_) * 4;
    // A resized copy holds nothing usable, whatever the list of unread parts says.
    if (bytes_.size() != bytes) {
        bytes_.resize(bytes);
        allUnread_ = true;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, image_.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (allUnread_) {
        glReadPixels(0, 0, outW_, outH_, GL_RGBA, GL_UNSIGNED_BYTE, bytes_.data());
    } else {
        // Each part (tiles, inside the image) read into its place in the whole image.
        glPixelStorei(GL_PACK_ROW_LENGTH, outW_);
        for (const PixelRect& r : unread_) {
            const int y = glBottom(r);
            // Four bytes per pixel: x 16 in row 2 of an image 1920 wide starts at byte (2 * 1920 +
            // 16) * 4 = 15424.
            glReadPixels(r.x, y, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE,
                         bytes_.data() + (size_t(y) * size_t(outW_) + size_t(r.x)) * 4);
        }
        // Back to GL's default, or later reads elsewhere would use this row length.
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    }
    unread_.clear();
    allUnread_ = false;
    return bytes_;
}

bool GlHud::lay(GlProgram* over) {
    // Returns before any GL state changes, so the caller can still draw another way.
    if (!over) return false;
    tiles_.runs(inkedRuns_, bareRuns_);
    glViewport(0, 0, outW_, outH_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the image's colour is multiplied already
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, image_.color);
    drawRects(*over, inkedRuns_);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    return true;
}

}  // namespace engine
