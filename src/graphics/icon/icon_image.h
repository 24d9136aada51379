// Decoding one image of an icon file: a bitmap with its mask, or a PNG stream.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/image.h"

namespace dubrel {

// data: the image's bytes as the directory locates them. Throws
// Exception("Out of system resources"), the message the system gives for an icon image it
// cannot make, for anything it cannot decode.
TImageData DecodeIconImage(std::span<const std::uint8_t> data);

// The size the image's own header declares, which decoding keeps to; nothing when the
// header is missing. Costs nothing, so a caller can refuse an image before decoding it.
std::optional<TSize> IconImageSize(std::span<const std::uint8_t> data);

// A PNG stream to premultiplied pixels; throws like DecodeIconImage.
TImageData DecodePng(std::span<const std::uint8_t> data);

}  // namespace dubrel
