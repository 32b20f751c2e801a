/*
 * Decodes an image file into packed RGB bytes, with stb_image compiled privately into this source.
 */
#include "tests/support/png_picture.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace testing_support {

std::optional<Picture> readPng(const std::string& path) {
    Picture p;
    int channels = 0;
    // The final 3 forces three channels whatever the file holds, so a 2 x 2 picture is copied as
    // 12 bytes.
    unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &channels, 3);
    if (!data) return std::nullopt;
    p.rgb.assign(data, data + size_t(p.w) * size_t(p.h) * 3);
    stbi_image_free(data);
    return p;
}

}  // namespace testing_support
