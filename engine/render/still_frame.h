#pragma once
// Tells the renderer when a frame would only draw again the picture already shown, so a menu
// standing still costs no drawing. A frame can be still only when its 3D part is a plain clear:
// the scene has no mesh renderers, particle systems or projectors, and every enabled camera
// clears to a colour (or not at all) with no post-process pass. Such a picture is fixed by the
// output and scene-image sizes, the cameras in depth order with their rectangles, clears and
// colours, the quality preset, and the UI draw list: every vertex, index and clip, and each
// command's texture with its version. These are compared exactly with the last drawn frame's.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ui_draw_list.h"

namespace engine {

class RenderWorld;

class StillFrame {
public:
    /// Whether the frame these inputs describe draws the picture last recorded; if not, they
    /// are recorded as the new picture (the caller is about to draw it). `quality` is the
    /// version of the quality settings the frame is drawn at.
    bool unchanged(const RenderWorld* world, const UiDrawList& ui, int outputW, int outputH,
                   int sceneW, int sceneH, uint64_t quality);
    /// Forgets the recorded picture: the next frame is drawn (the shown one was lost).
    void invalidate() { valid_ = false; }

private:
    struct CameraView {
        Vec4 rect{0};
        Vec4 background{0};
        int clear = 0;
        bool operator==(const CameraView&) const = default;
    };
    struct Frame {
        int outputW = 0, outputH = 0, sceneW = 0, sceneH = 0;
        uint64_t quality = 0;
        std::vector<CameraView> cameras;
        std::vector<uint64_t> textureVersions;  ///< one per UI command, 0 for none
    };
    /// False when some part of the picture is not covered by the comparison.
    static bool describe(const RenderWorld* world, const UiDrawList& ui, Frame& out);

    bool valid_ = false;
    Frame last_, now_;
    UiDrawList lastUi_;
};

}  // namespace engine
