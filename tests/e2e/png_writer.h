// Writes 0xRRGGBB pixels as a PNG file, for screenshots, and reads PNG files back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dubrel::e2e {

bool WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width,
              int height);

// Any PNG as straight-alpha 0xAARRGGBB pixels, rows top down; empty pixels when it cannot be
// read.
struct PngImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
  std::uint32_t At(int x, int y) const {
    return argb[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  }
};
PngImage ReadPng(const std::string& path);

}  // namespace dubrel::e2e
