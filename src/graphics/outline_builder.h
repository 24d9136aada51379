// Builds a window outline from an image: every pixel whose colour differs from the
// bottom-left pixel's.
#pragma once

#include <cstdint>
#include <memory>

#include "base/image.h"
#include "base/outline.h"

namespace dubrel {

// The bits of a 0xRRGGBB colour that a screen of that many bits per pixel keeps: 5-6-5 at
// 16, 5-5-5 at 15, all of them otherwise.
std::uint32_t ScreenColourBits(int bits_per_pixel);

// nullptr when no pixel differs from the key (an empty or one-colour image). Only the
// colour_bits of each pixel are compared, so that colours the screen cannot tell apart
// count as the same. The image is taken as composed over the opaque backdrop: each fully
// transparent pixel (0) counts as that colour; the others must be opaque.
std::unique_ptr<TOutline> OutlineOfImage(const TImageData& image,
                                         std::uint32_t colour_bits = 0xFFFFFF,
                                         std::uint32_t backdrop = 0xFF000000);

}  // namespace dubrel
