#pragma once
// The HUD and menus: the frame's UI draw list, drawn straight onto the output or kept in an
// image of its own (colour multiplied by alpha) that is drawn again only where the UI changed
// and laid over the scene where it shows something.

#include <cstdint>
#include <vector>

#include "engine/core/ui_draw_list.h"
#include "engine/platform/gl_frame_stats.h"
#include "engine/platform/gl_program.h"
#include "engine/platform/gl_target.h"
#include "engine/ui/ui_tiles.h"

namespace engine {

class GlResources;
class Scene;

class GlHud {
public:
    GlHud();
    ~GlHud();
    GlHud(const GlHud&) = delete;
    GlHud& operator=(const GlHud&) = delete;

    /// False when the UI program failed to build.
    bool ok() const { return ok_; }
    /// The frame's HUD and menus for an output of that many pixels.
    void build(Scene& scene, int outW, int outH);
    const UiDrawList& list() const { return list_; }

    /// The list straight onto the bound framebuffer.
    void draw(GlResources& resources, GlFrameStats& stats);
    /// Whether the image is kept at all (on by default); switched on again, it is brought up to
    /// date from the frame it last showed.
    void setImageOn(bool on) { imageOn_ = on; }
    /// Brings the image up to date where this frame's UI differs from the last; false when the
    /// UI is better drawn straight onto the output (none, or nearly all of it changed).
    bool updateImage(GlResources& resources, GlFrameStats& stats);
    /// The image blended over the bound framebuffer where it shows something, drawn by `plain`
    /// (one texture at the output's uv); false without it.
    bool lay(GlProgram* plain);
    GLuint imageTexture() const { return image_.color; }
    /// The image's pixels (RGBA8, GL's rows), read back where they changed since the last read.
    const std::vector<uint8_t>& readImage();
    /// Runs of the image's tiles: those that show something in `inked`, the rest in `bare`.
    void runs(std::vector<PixelRect>& inked, std::vector<PixelRect>& bare) const {
        tiles_.runs(inked, bare);
    }
    /// Draws the rectangles (output pixels, origin top left) with `p`.
    void drawRects(GlProgram& p, const std::vector<PixelRect>& rects);

private:
    /// The UI's blending and program with the list uploaded, for drawCommands; end undoes.
    void begin();
    void end();
    /// Draws the list's commands, each within its clip; with `within`, only their parts there.
    void drawCommands(const PixelRect* within, GlResources& resources, GlFrameStats& stats);
    /// GL's row of a rectangle's bottom edge (its rows count up from the output's bottom).
    int glBottom(const PixelRect& r) const { return outH_ - (r.y + r.h); }

    bool ok_ = false;
    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLuint rectsVao_ = 0, rectsVbo_ = 0;
    std::vector<float> rectVertices_;
    UiDrawList list_;
    int outW_ = 0, outH_ = 0;  ///< the output's size as of the last build
    /// Fresh when it holds the last frame's UI.
    GlTarget image_;
    bool fresh_ = false;
    bool imageOn_ = true;
    UiTiles tiles_;
    std::vector<uint64_t> textureKeys_;
    std::vector<PixelRect> inkedRuns_, bareRuns_;
    std::vector<uint8_t> bytes_;
    /// Parts of the image drawn since bytes_ last read them; all of it when allUnread_.
    std::vector<PixelRect> unread_;
    bool allUnread_ = true;
};

}  // namespace engine
