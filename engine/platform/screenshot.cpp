/*
 * Checks an RGBA8 buffer against its stated size and hands it to stb_image_write, whose
 * implementation is compiled here with internal linkage.
 */
#include "engine/platform/screenshot.h"

#include "engine/core/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    // The size_t casts keep the product from overflowing int. A 1280 x 720 image needs 3686400
    // bytes; a longer buffer passes.
    if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * size_t(h) * 4) {
        logError("render", "screenshot: no image to write");
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        logError("render", "screenshot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace engine
