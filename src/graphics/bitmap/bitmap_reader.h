// Windows and OS/2 bitmap files (.bmp) and the bitmap graphic they load into.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/image.h"
#include "base/system.h"
#include "graphics/graphic.h"

namespace dubrel {

class TBitmap : public TGraphic {
 public:
  TBitmap() = default;  // empty, 0 by 0
  // A monochrome bitmap: opaque pixels, its key colour white.
  explicit TBitmap(TImageData image);
  // image: opaque pixels but those of the key colour, already cleared to 0.
  TBitmap(TImageData image, std::uint32_t cleared_key);

  int Width() const override { return image_.Width(); }
  int Height() const override { return image_.Height(); }
  void Draw(TCanvas& canvas, int x, int y) override;

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent) override { transparent_ = transparent; }

  bool IsBitmap() const override { return true; }
  // The bottom-left pixel's colour, or white for a monochrome bitmap.
  TColor KeyColor() const override { return key_color_; }

  // The decoded pixels, every one opaque. Valid until the next Draw.
  const TImageData& Image() const;
  // Composed over its key colour a bitmap leaves exactly its own pixels, the cleared ones
  // standing for that colour.
  const TImageData* ComposedPixels() override { return &image_; }

 private:
  // Transparent drawing clears the key-colour pixels in place rather than copying a
  // picture that may be 4K in size; since every pixel of a bitmap is opaque, the cleared
  // ones are known exactly and get their colour back when the plain pixels are needed.
  void ClearKeyPixels() const;
  void RestoreKeyPixels() const;

  mutable TImageData image_;
  mutable bool key_cleared_ = false;
  TColor key_color_ = clWhite;
  bool transparent_ = false;
};

// The largest bitmap file worth reading: rows of up to 32 bits a pixel, padded to four
// bytes, never take more than four bytes a pixel; the rest is room for the headers, a
// whole colour table, bit masks and the gap or colour profile some writers leave.
constexpr std::size_t kMaxBitmapFileBytes = std::size_t(kMaxPicturePixels) * 4 + (1u << 20);

// A 0-byte file is an empty bitmap. Throws "Stream read error" for a file too short for
// its headers and "Bitmap image is not valid" for one this program cannot decode.
std::unique_ptr<TGraphic> ReadBitmap(std::span<const std::uint8_t> bytes);
// The same from an open file, read a chunk at a time, so that a large one is not held
// whole beside its pixels; a read that fails throws "Stream read error".
std::unique_ptr<TGraphic> ReadBitmap(TFileReader& file);

}  // namespace dubrel
