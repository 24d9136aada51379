// Metafile reading: kind detection, header checks and the picture's size.
#include "graphics/metafile/metafile.h"

#include <cmath>

#include "base/exception.h"
#include "base/font.h"
#include "base/screen.h"
#include "graphics/metafile/playback_budget.h"
#include "graphics/metafile/record_reader.h"

namespace dubrel {

namespace {

constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
// The enhanced header as the detection reads it, up to its OpenGL field.
constexpr std::size_t kEmfDetectionSize = 100;
constexpr int kHundredthsOfMmPerInch = 2540;
const char* const kNotValid = "Metafile is not valid";

// Restores the canvas state saved for the picture's clip, also when drawing throws.
class TCanvasStateGuard {
 public:
  explicit TCanvasStateGuard(TCanvas& canvas) : canvas_(canvas) { canvas_.Save(); }
  TCanvasStateGuard(const TCanvasStateGuard&) = delete;
  TCanvasStateGuard& operator=(const TCanvasStateGuard&) = delete;
  ~TCanvasStateGuard() { canvas_.Restore(); }

 private:
  TCanvas& canvas_;
};

int CheckedDimension(double pixels) {
  if (!(pixels > 0)) return 0;
  if (pixels > double(kMaxPicturePixels)) throw Exception(kNotValid);
  return int(pixels);
}

void CheckArea(int width, int height) {
  if (std::int64_t(width) * height > kMaxPicturePixels) throw Exception(kNotValid);
}

}  // namespace

// The frame is hundredths of a millimetre; the reference device gives pixels per
// millimetre. Rounded to the nearest pixel, halves away from zero.
TMetafile::TMetafile(std::vector<std::uint8_t> data, const TEmfHeader& header)
    : data_(std::move(data)), header_(header) {
  double ppmm_x = header.device_pixels.x / header.device_millimetres.x;
  double ppmm_y = header.device_pixels.y / header.device_millimetres.y;
  width_ =
      CheckedDimension(std::round((double(header.frame.right) - header.frame.left) * ppmm_x / 100));
  height_ =
      CheckedDimension(std::round((double(header.frame.bottom) - header.frame.top) * ppmm_y / 100));
  CheckArea(width_, height_);
}

// The bounding box goes through hundredths of a millimetre to screen pixels, each step
// rounded to the nearest whole unit, halves away from zero.
TMetafile::TMetafile(std::vector<std::uint8_t> data, const TWmfHeader& header)
    : data_(std::move(data)), header_(header) {
  auto pixels = [&](int units) {
    int hundredths = MulDiv(units, kHundredthsOfMmPerInch, header.units_per_inch);
    return CheckedDimension(MulDiv(hundredths, ScreenPixelsPerInch(), kHundredthsOfMmPerInch));
  };
  width_ = pixels(header.bounds.right - header.bounds.left);
  height_ = pixels(header.bounds.bottom - header.bounds.top);
  CheckArea(width_, height_);
}

void TMetafile::Draw(TCanvas& canvas, int x, int y) {
  if (Empty()) return;
  TRect dest = Bounds(x, y, width_, height_);
  TCanvasStateGuard guard(canvas);
  canvas.ClipRect(dest);
  // Every drawing plays the records again, so the same budget ends each at the same place.
  TBudgetedCanvas budgeted(canvas, dest);
  try {
    if (const auto* emf = std::get_if<TEmfHeader>(&header_)) {
      PlayEmf(data_, *emf, budgeted, dest);
    } else {
      PlayWmf(data_, std::get<TWmfHeader>(header_), budgeted, dest);
    }
  } catch (const TPlaybackBudgetSpent&) {
    // What was drawn stays; the rest of the file is not played.
  }
}

std::unique_ptr<TGraphic> ReadMetafile(std::vector<std::uint8_t> bytes) {
  TRecordReader r(bytes);
  if (bytes.size() > kEmfDetectionSize && r.U32(0) == 1 && r.U32(40) == kEmfSignature) {
    std::uint32_t total = r.U32(48);
    if (total > bytes.size()) throw Exception("Stream read error");
    auto header = ReadEmfHeader(std::span(bytes).first(total));
    if (!header) throw Exception(kNotValid);
    // What follows the declared size is never played; it stays allocated rather than be
    // copied away, and the file's size limit bounds it.
    bytes.resize(total);
    return std::make_unique<TMetafile>(std::move(bytes), *header);
  }
  if (bytes.size() < kPlaceableHeaderSize) throw Exception("Stream read error");
  auto header = ReadWmfHeader(bytes);
  if (!header) throw Exception(kNotValid);
  return std::make_unique<TMetafile>(std::move(bytes), *header);
}

}  // namespace dubrel
