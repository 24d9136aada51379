// Writes 0xRRGGBB pixels as a PNG file, for screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dubrel::e2e {

bool WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width,
              int height);

}  // namespace dubrel::e2e
