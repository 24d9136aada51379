// Run-length encoded bitmaps (4 and 8 bits per pixel), clipped to the image whatever the
// stream asks for.
#include <algorithm>

#include "graphics/bitmap/dib_decode.h"

namespace dubrel {

namespace {

// Writes pixels of one row, dropping those beyond its end: Windows clips runs at the right
// edge rather than wrapping them into the next row. Streams only move right and up, so the
// pixels they skip are filled as they are passed and every pixel is written once.
class TRleTarget {
 public:
  TRleTarget(TImageData& image, const TDibPalette& palette)
      : image_(image), palette_(palette), width_(image.Width()), height_(image.Height()) {
    SelectRow();
  }

  bool Done() const { return y_ >= height_; }

  void Run(std::int64_t count, std::uint8_t index) {
    const std::int64_t end = std::min<std::int64_t>(x_ + count, width_);
    if (x_ < end) {
      FillTo(x_);
      std::uint32_t* pixels = row_ + x_;
      const std::uint32_t colour = palette_[index];
      for (std::int64_t i = 0; i < end - x_; ++i) pixels[i] = colour;
      filled_ = end;
    }
    x_ += count;
  }
  void Put(std::uint8_t index) {
    if (x_ < width_) {
      FillTo(x_);
      row_[x_] = palette_[index];
      filled_ = x_ + 1;
    }
    ++x_;
  }

  void EndOfLine() { Move(-x_, 1); }
  void Move(std::int64_t dx, std::int64_t dy) {
    x_ += dx;
    for (; dy > 0 && !Done(); --dy) NextRow();
  }

  // The pixels the stream never reached, in the first colour of the table.
  void Finish() {
    while (!Done()) NextRow();
  }

 private:
  void FillTo(std::int64_t x) {
    if (x <= filled_) return;
    std::fill(row_ + filled_, row_ + x, palette_[0]);
    filled_ = x;
  }
  void NextRow() {
    FillTo(width_);
    ++y_;
    SelectRow();
  }
  void SelectRow() {
    filled_ = 0;
    if (!Done()) row_ = image_.Row(int(height_ - 1 - y_));  // rows run bottom up
  }

  TImageData& image_;
  const TDibPalette& palette_;
  const std::int64_t width_;
  const std::int64_t height_;
  std::int64_t x_ = 0;
  std::int64_t y_ = 0;
  std::int64_t filled_ = 0;  // pixels of the row written so far
  std::uint32_t* row_ = nullptr;
};

// Plays the stream into the target until it ends, the image is full or the data runs out.
// A template, so that the eight-bit form's runs test nothing about the four-bit one.
template <bool four_bit>
void Play(TRleTarget& target, std::span<const std::uint8_t> bits) {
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
      case 0: target.EndOfLine(); break;
      case 1: return;
      case 2:
        if (p + 1 >= bits.size()) return;
        target.Move(bits[p], bits[p + 1]);
        p += 2;
        break;
      default: {  // an absolute run of `value` pixels, padded to a 16-bit boundary
        const std::size_t length = four_bit ? (value + 1) / 2 : value;
        for (int i = 0; i < value; ++i) {
          const std::size_t at = p + (four_bit ? i / 2 : i);
          if (at >= bits.size()) return;
          const std::uint8_t byte = bits[at];
          target.Put(!four_bit ? byte : i % 2 == 0 ? byte >> 4 : byte & 15);
        }
        p += length + (length & 1);
        break;
      }
    }
  }
}

}  // namespace

TImageData DecodeDibRle(const TDibHeader& header, const TDibPalette& palette,
                        std::span<const std::uint8_t> bits) {
  // Pixels the stream skips (delta, early end of line or of bitmap, data cut short) keep the
  // first colour of the table, as the zero bytes of a fresh indexed bitmap would show them.
  TImageData image = TImageData::Undefined(int(header.width), int(header.height));
  TRleTarget target(image, palette);
  if (header.compression == TDibCompression::Rle4) {
    Play<true>(target, bits);
  } else {
    Play<false>(target, bits);
  }
  target.Finish();
  return image;
}

int FirstRleIndex(const TDibHeader& header, std::span<const std::uint8_t> bits) {
  const bool four_bit = header.compression == TDibCompression::Rle4;
  for (std::size_t p = 0; p + 1 < bits.size();) {
    const std::uint8_t count = bits[p], value = bits[p + 1];
    if (count > 0) return four_bit ? value >> 4 : value;
    if (value >= 3) {
      if (p + 2 >= bits.size()) return 0;
      return four_bit ? bits[p + 2] >> 4 : bits[p + 2];
    }
    // Only a delta that goes nowhere leaves the first pixel still to come.
    if (value != 2 || p + 3 >= bits.size() || bits[p + 2] != 0 || bits[p + 3] != 0) return 0;
    p += 4;
  }
  return 0;
}

}  // namespace dubrel
