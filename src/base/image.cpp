// Image buffer construction and pixel helpers.
#include "base/image.h"

#include <new>

#include "base/system.h"

namespace dubrel {

namespace {

// Below this, the heap's own memory, often already in place, serves better.
constexpr std::size_t kWholeMemoryBytes = 4 << 20;

}  // namespace

// Builds picture buffers whose memory comes from the heap below 4 MiB and from
// AllocatePictureMemory from there on. The byte count alone decides, so deallocate, given the same
// count, picks the matching release without a stored flag. A 1024 x 1024 picture is exactly 4 MiB
// and already takes the second way.
std::uint32_t* TImageData::TUnclearedAllocator::allocate(std::size_t count) {
  const std::size_t bytes = count * sizeof(std::uint32_t);
  if (bytes < kWholeMemoryBytes) return std::allocator<std::uint32_t>::allocate(count);
  void* memory = AllocatePictureMemory(bytes);
  if (!memory) throw std::bad_alloc();
  return static_cast<std::uint32_t*>(memory);
}

void TImageData::TUnclearedAllocator::deallocate(std::uint32_t* pixels, std::size_t count) {
  const std::size_t bytes = count * sizeof(std::uint32_t);
  if (bytes < kWholeMemoryBytes) return std::allocator<std::uint32_t>::deallocate(pixels, count);
  FreePictureMemory(pixels, bytes);
}

// One side of zero or less empties both, so the pixel count never comes from a negative number.
TImageData::TImageData(int width, int height, std::uint32_t fill)
    : width_(width > 0 && height > 0 ? width : 0),
      height_(width > 0 && height > 0 ? height : 0),
      pixels_(std::size_t(width_) * std::size_t(height_), fill) {}

TImageData TImageData::Undefined(int width, int height) {
  TImageData image;
  if (width <= 0 || height <= 0) return image;
  image.width_ = width;
  image.height_ = height;
  // Resizing without a value runs the allocator's construct that writes nothing.
  image.pixels_.resize(std::size_t(width) * std::size_t(height));
  return image;
}

std::uint32_t PremultipliedPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                 std::uint8_t alpha) {
  // Adding 127 rounds to nearest: 200 at alpha 128 is 100.39 and gives 100. A component of 255
  // gives alpha itself, so none exceeds it.
  auto scale = [alpha](std::uint8_t c) { return std::uint32_t((c * alpha + 127) / 255); };
  return std::uint32_t(alpha) << 24 | scale(red) << 16 | scale(green) << 8 | scale(blue);
}

}  // namespace dubrel
