// What the medium maker says it made: each file with its size, and the total against the
// capacities of the usual discs.
#pragma once

#include <cstdint>
#include <string>

#include "tools/medium_layout.h"

namespace dubrel {

// Data capacities in bytes: a 700 MB CD (360 000 sectors), a 4.7 GB DVD and a DVD of two
// layers, in 2048-byte sectors.
constexpr std::uint64_t kCdBytes = 360000ull * 2048;
constexpr std::uint64_t kDvdBytes = 2295104ull * 2048;
constexpr std::uint64_t kDvdDualLayerBytes = 4173824ull * 2048;

// One line per file ("    1183744  dubrel"), then the total, which for a disc image is the
// image's size, and the share of each capacity it takes or that it does not fit.
std::string FormatPackSummary(const TMediumLayout& layout, std::uint64_t total_bytes);

}  // namespace dubrel
