// Run-length encoded bitmaps (4 and 8 bits per pixel), clipped to the image whatever the
// stream asks for.
#include <algorithm>

#include "graphics/bitmap/dib_decode.h"

namespace dubrel {

namespace {

// Writes pixels of one row, dropping those beyond its end: Windows clips runs at the right
// edge rather than wrapping them into the next row.
class TRleTarget {
 public:
  TRleTarget(TImageData& image, const TDibPalette& palette) : image_(image), palette_(palette) {
    SelectRow();
  }

  bool Done() const { return y_ >= image_.Height(); }

  void Run(std::int64_t count, std::uint8_t index) {
    if (x_ < image_.Width()) {
      std::int64_t end = std::min<std::int64_t>(x_ + count, image_.Width());
      std::fill(row_ + x_, row_ + end, palette_[index]);
    }
    x_ += count;
  }
  void Put(std::uint8_t index) {
    if (x_ < image_.Width()) row_[x_] = palette_[index];
    ++x_;
  }

  void EndOfLine() { Move(-x_, 1); }
  void Move(std::int64_t dx, std::int64_t dy) {
    x_ += dx;
    if (dy != 0) {
      y_ += dy;
      SelectRow();
    }
  }

 private:
  void SelectRow() {
    if (!Done()) row_ = image_.Row(image_.Height() - 1 - int(y_));  // rows run bottom up
  }

  TImageData& image_;
  const TDibPalette& palette_;
  std::int64_t x_ = 0;
  std::int64_t y_ = 0;
  std::uint32_t* row_ = nullptr;
};

}  // namespace

TImageData DecodeDibRle(const TDibHeader& header, const TDibPalette& palette,
                        std::span<const std::uint8_t> bits) {
  // Pixels the stream skips (delta, early end of line or of bitmap, data cut short) keep the
  // first colour of the table, as the zero bytes of a fresh indexed bitmap would show them.
  TImageData image(int(header.width), int(header.height), palette[0]);
  const bool four_bit = header.compression == TDibCompression::Rle4;
  TRleTarget target(image, palette);
  std::size_t p = 0;
  while (!target.Done() && p + 1 < bits.size()) {
    const std::uint8_t count = bits[p];
    const std::uint8_t value = bits[p + 1];
    p += 2;
    if (count > 0) {
      if (!four_bit || value >> 4 == (value & 15)) {
        target.Run(count, four_bit ? value & 15 : value);
      } else {
        for (int i = 0; i < count; ++i) target.Put(i % 2 == 0 ? value >> 4 : value & 15);
      }
      continue;
    }
    switch (value) {
      case 0:
        target.EndOfLine();
        break;
      case 1:
        return image;
      case 2:
        if (p + 1 >= bits.size()) return image;
        target.Move(bits[p], bits[p + 1]);
        p += 2;
        break;
      default: {  // an absolute run of `value` pixels, padded to a 16-bit boundary
        const std::size_t length = four_bit ? (value + 1) / 2 : value;
        for (int i = 0; i < value; ++i) {
          const std::size_t at = p + (four_bit ? i / 2 : i);
          if (at >= bits.size()) return image;
          const std::uint8_t byte = bits[at];
          target.Put(!four_bit ? byte : i % 2 == 0 ? byte >> 4 : byte & 15);
        }
        p += length + (length & 1);
        break;
      }
    }
  }
  return image;
}

}  // namespace dubrel
