#pragma once
// Writes an RGBA8 image (first row at the top) as a PNG file.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// False (and a log line) when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
