#pragma once
// A PNG the program wrote (a --screenshot), read back as RGB for tests that measure pictures.

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;  ///< rows top first, 3 bytes a pixel
    /// Channel c (0..2) of the pixel at (px, py), y from the top, 0..1.
    float at(int px, int py, int c) const { return rgb[size_t((py * w + px) * 3 + c)] / 255.0f; }
};

/// The picture in the PNG file at `path`, or none when it cannot be read.
std::optional<Picture> readPng(const std::string& path);

}  // namespace testing_support
