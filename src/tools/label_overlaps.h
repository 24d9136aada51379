// Which labels are drawn over earlier ones, found without comparing every pair: a menu may
// hold a hundred thousand entries at one spot.
#pragma once

#include <cstddef>
#include <vector>

#include "base/types.h"

namespace dubrel {

struct TOverlap {
  std::size_t top = 0;             // index of the label drawn over the others
  std::vector<std::size_t> below;  // the first `listed` it covers, in stacking order
  std::size_t more = 0;            // how many more it covers
};

struct TOverlaps {
  std::vector<TOverlap> reported;    // the first `reported` labels that cover another
  std::size_t unreported = 0;        // how many more labels cover another
  std::size_t first_unreported = 0;  // the first of them, when there are any
};

// Areas in stacking order, later ones on top; empty ones overlap nothing.
TOverlaps FindOverlaps(const std::vector<TRect>& areas, std::size_t reported, std::size_t listed);

}  // namespace dubrel
