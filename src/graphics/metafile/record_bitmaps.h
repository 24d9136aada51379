// Bitmaps carried inside drawing records, decoded within an allowance of pixels per playback.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/image.h"
#include "base/types.h"

namespace dubrel {

// A source rectangle from a record's fields, held to a range in which arithmetic on it
// cannot overflow.
TRect SourceRect(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height);

struct TRecordBitmap {
  TImageData image;  // rows top to bottom
  bool bottom_up =
      false;  // as stored: source rectangles of some records count rows from the bottom
};

class TRecordBitmaps {
 public:
  // usage: the records' colour-table usage; only tables of RGB colours can be decoded.
  // source_alpha: 32-bit pixels carry premultiplied alpha in their fourth byte, as blends
  // with per-pixel alpha take them. Returns nothing for a bitmap that does not decode or
  // that would exceed the allowance.
  std::optional<TRecordBitmap> Decode(std::span<const std::uint8_t> info,
                                      std::span<const std::uint8_t> bits, std::uint32_t usage,
                                      bool source_alpha = false);
  // A packed bitmap: the information header and colour table directly followed by the bits.
  std::optional<TRecordBitmap> DecodePacked(std::span<const std::uint8_t> packed,
                                            std::uint32_t usage);

 private:
  // A file could hold many small records of huge run-length bitmaps; together they may
  // decode a few pictures' worth of pixels, no more.
  std::int64_t pixels_left_ = 4 * kMaxPicturePixels;
};

}  // namespace dubrel
