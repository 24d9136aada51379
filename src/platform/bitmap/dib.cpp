// Device-independent bitmap decoding.
#include "platform/bitmap/dib.h"

#include "platform/exception.h"

namespace dubrel {

// Throws for every input, so callers get no image and TDibInfo stays untouched.
TImageData DecodeDib(std::span<const std::uint8_t>, std::span<const std::uint8_t>, TDibInfo*) {
  throw Exception("Bitmap image is not valid");
}

}  // namespace dubrel
