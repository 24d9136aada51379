// Enhanced metafiles: the header that sizes them and the playback of their records.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/types.h"
#include "graphics/metafile/playback_budget.h"
#include "platform/canvas.h"

namespace dubrel {

struct TEmfHeader {
  TRect frame;            // hundredths of a millimetre, as the header's frame
  TPointF device_pixels;  // the reference device
  TPointF device_millimetres;
  std::uint32_t handles = 0;  // size of the object table
};

// The header record of a whole enhanced metafile, or nothing when it is not acceptable.
std::optional<TEmfHeader> ReadEmfHeader(std::span<const std::uint8_t> data);

// Plays the records so that the frame fills dest; playback ends at the end-of-file record,
// at the first malformed record, or with TPlaybackBudgetSpent from the canvas.
void PlayEmf(std::span<const std::uint8_t> data, const TEmfHeader& header, TBudgetedCanvas& canvas,
             const TRect& dest);

}  // namespace dubrel
