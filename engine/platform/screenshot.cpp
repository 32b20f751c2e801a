/*
 * Checks the pixel buffer, encodes it as a PNG in memory and writes that to disk in one go,
 * logging and returning false at the first step that fails.
 */
#include "engine/platform/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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
    // The sides are widened to size_t so that the byte count is not computed in int: 1280x720
    // needs 3,686,400 bytes. A longer buffer is accepted and its tail ignored.
    if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * size_t(h) * 4) {
        logError("render", "screenshot: no image to write");
        return false;
    }
    // Encoded in memory first, so that a picture too large to encode is told apart from a
    // file that cannot be written.
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), w * 4, w, h, 4, &length);
    if (!png) {
        logError("render", "screenshot: not enough memory to encode a " + std::to_string(w) + "x" +
                               std::to_string(h) + " picture");
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(png, 1, size_t(length), f) == size_t(length);
    const int err = errno;
    // Buffered bytes may reach the disk only at the close, so a failing close counts as a failed
    // write.
    if (f && std::fclose(f) != 0) ok = false;
    STBIW_FREE(png);
    if (!ok) {
        logError("render", "screenshot: cannot write " + path + ": " + std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace engine
