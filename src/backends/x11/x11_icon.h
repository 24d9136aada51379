// The program's icon images as the items of a _NET_WM_ICON property.
#pragma once

#include <vector>

#include "base/image.h"

namespace dubrel {

// For each image: width, height, then its pixels as straight (not premultiplied) ARGB.
// Empty images are left out.
std::vector<long> NetWmIconItems(const std::vector<const TImageData*>& images);

}  // namespace dubrel
