// A laid-out medium as a disc image.
#pragma once

#include <cstdint>
#include <string>

#include "tools/medium_layout.h"

namespace dubrel {

// Writes the image with programs at mode 0755 and the rest at 0644; every time it records
// is SOURCE_DATE_EPOCH's when that is set to a number of seconds. Returns the image's size.
// Throws std::runtime_error when it cannot be written.
std::uint64_t WriteIsoMedium(const TMediumLayout& layout, const std::string& path,
                             const std::string& volume_id);

}  // namespace dubrel
