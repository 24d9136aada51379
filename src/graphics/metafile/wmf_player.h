// Placeable Windows metafiles: their headers, record structure check and playback.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/types.h"
#include "graphics/metafile/playback_budget.h"
#include "platform/canvas.h"

namespace dubrel {

constexpr std::size_t kPlaceableHeaderSize = 22;

struct TWmfHeader {
  TRect bounds;  // the bounding box in metafile units
  int units_per_inch = 0;
  std::uint16_t objects = 0;  // size of the object table
};

// The placeable header, the metafile header after it and the record structure, or nothing
// when any of them is not acceptable. data holds the whole file.
std::optional<TWmfHeader> ReadWmfHeader(std::span<const std::uint8_t> data);

// Plays the records so that the window (the bounding box until the records set one) fills
// dest; playback ends at the end-of-file record, at the first malformed record, or with
// TPlaybackBudgetSpent from the canvas.
void PlayWmf(std::span<const std::uint8_t> data, const TWmfHeader& header, TBudgetedCanvas& canvas,
             const TRect& dest);

}  // namespace dubrel
