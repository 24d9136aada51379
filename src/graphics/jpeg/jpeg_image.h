// The JPEG picture kind: the file's bytes, read up to the header, decoded on first drawing.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <vector>

#include "base/image.h"
#include "graphics/graphic.h"

namespace dubrel {

enum class TJpegColorSpace { Unknown, Grayscale, RGB, YCbCr, CMYK, YCCK };

class TJPEGImage : public TGraphic {
 public:
  // Reads the header unless the file is empty, which gives an empty picture. A header the
  // decoder rejects, or a picture beyond kMaxPicturePixels, throws "JPEG error #N".
  explicit TJPEGImage(std::vector<std::uint8_t> bytes);

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  TJpegColorSpace ColorSpace() const { return color_space_; }
  bool ProgressiveEncoding() const { return progressive_; }

  // The first drawing decodes. If the decoder fails, that drawing throws "JPEG error #N" and
  // draws nothing; the rows decoded before the error stay, the rest is transparent, and
  // every later drawing shows that without decoding again.
  void Draw(TCanvas& canvas, int x, int y) override;
  // Decodes on a thread of its own, which the first drawing waits for; the screen depth that
  // decides on a palette is read now.
  void DecodeAhead() override;
  // Opaque, so composed it leaves its own pixels: decodes as the first drawing would, and
  // after a failed decoding leaves the partial picture to be composed instead.
  const TImageData* ComposedPixels() override;

 private:
  void DecodeOnce();
  void Decode(bool quantize);

  std::vector<std::uint8_t> bytes_;  // released once decoded, as they are never read again
  int width_ = 0;
  int height_ = 0;
  TJpegColorSpace color_space_ = TJpegColorSpace::Unknown;
  bool progressive_ = false;
  bool decode_tried_ = false;  // set before decoding starts, so a failed decoding is not retried
  bool decoded_ = false;       // the whole picture came out
  TImageData pixels_;
  // Last, so that it goes first: its destructor waits for a decoding ahead still writing the
  // members above.
  std::future<void> decoding_;
};

// The largest JPEG file worth reading. The file is held while it decodes, so two bytes a
// pixel keep both within one and a half decoded pictures; photographs of the largest size
// take well under one byte a pixel even at the highest qualities, and 1 MiB leaves room
// for the metadata segments.
constexpr std::size_t kMaxJpegFileBytes = std::size_t(kMaxPicturePixels) * 2 + (1u << 20);

// The reader of the picture kind: the image keeps the file's bytes until it decodes.
std::unique_ptr<TGraphic> ReadJpeg(std::vector<std::uint8_t> bytes);

}  // namespace dubrel
