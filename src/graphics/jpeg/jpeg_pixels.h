// Turns rows the JPEG decoder wrote into our pixel words, in place in the image's rows.
#pragma once

#include <array>
#include <cstdint>

namespace dubrel {

using TJpegPalette = std::array<std::uint32_t, 256>;

// One CMYK sample to an opaque pixel. Files with an Adobe marker store the inks inverted
// (0 = full ink), as Adobe's applications write them; others store them plainly.
std::uint32_t CmykToPixel(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k,
                          bool inverted);

// The row holds width CMYK samples of four bytes, each where its pixel goes.
void CmykRowToPixels(std::uint32_t* row, int width, bool inverted);

// The row begins with width one-byte palette indices.
void IndexRowToPixels(std::uint32_t* row, int width, const TJpegPalette& palette);

}  // namespace dubrel
