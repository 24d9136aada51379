// A plain libjpeg decode to RGB with the library's defaults, as the reader's tests' yardstick.
#pragma once

#include <cstdint>
#include <vector>

#include "base/image.h"

namespace dubrel::test {

struct TReferenceDecode {
  TImageData pixels;  // opaque rows as far as the library got, transparent below
  int rows = 0;
  int error = 0;  // the library's message number, 0 when it finished
};

TReferenceDecode ReferenceDecode(const std::vector<std::uint8_t>& jpeg);

}  // namespace dubrel::test
