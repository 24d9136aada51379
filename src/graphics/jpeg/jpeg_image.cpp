// Header reading at load and the one decoding at first drawing of a JPEG picture.
#include "graphics/jpeg/jpeg_image.h"

#include <algorithm>
#include <bit>
#include <new>
#include <system_error>
#include <utility>

#include "base/exception.h"
#include "base/screen.h"
#include "graphics/jpeg/jpeg_decompressor.h"
#include "graphics/jpeg/jpeg_pixels.h"

#include <jerror.h>

namespace dubrel {

namespace {

constexpr int kQuantizedColors = 236;
constexpr JDIMENSION kRowsPerRead = 16;

// Our pixel words in memory order (24-bit colour, alpha byte 0xFF), so that the library
// writes them straight into the image.
constexpr J_COLOR_SPACE kPixelColorSpace =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

TJpegColorSpace ToColorSpace(J_COLOR_SPACE space) {
  switch (space) {
    case JCS_GRAYSCALE: return TJpegColorSpace::Grayscale;
    case JCS_RGB: return TJpegColorSpace::RGB;
    case JCS_YCbCr: return TJpegColorSpace::YCbCr;
    case JCS_CMYK: return TJpegColorSpace::CMYK;
    case JCS_YCCK: return TJpegColorSpace::YCCK;
    default: return TJpegColorSpace::Unknown;
  }
}

// The library cannot make RGB of four-ink files: those come out as CMYK and we convert.
bool IsCmyk(const jpeg_decompress_struct& info) {
  return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

void ReadPalette(const jpeg_decompress_struct& info, bool cmyk, TJpegPalette& palette) {
  const JSAMPARRAY map = info.colormap;
  for (int i = 0; i < info.actual_number_of_colors; ++i) {
    palette[i] =
        cmyk ? CmykToPixel(map[0][i], map[1][i], map[2][i], map[3][i], info.saw_Adobe_marker)
             : OpaquePixel(map[0][i], map[1][i], map[2][i]);
  }
}

}  // namespace

TJPEGImage::TJPEGImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
  if (bytes_.empty()) return;
  TJpegDecompressor decompressor(bytes_);
  jpeg_decompress_struct& info = decompressor.Info();
  decompressor.Run([&] { jpeg_read_header(&info, TRUE); });
  // Refused before anything is allocated for the pixels; the library's own limit is 65500
  // on each side, far more than we are willing to hold.
  if (std::int64_t(info.image_width) * info.image_height > kMaxPicturePixels)
    RaiseJpegError(JERR_IMAGE_TOO_BIG);
  width_ = int(info.image_width);
  height_ = int(info.image_height);
  color_space_ = ToColorSpace(info.jpeg_color_space);
  progressive_ = jpeg_has_multiple_scans(&info);
}

void TJPEGImage::Draw(TCanvas& canvas, int x, int y) {
  if (Empty()) return;
  DecodeOnce();
  if (!pixels_.Empty()) canvas.DrawImage(pixels_, x, y);
}

const TImageData* TJPEGImage::ComposedPixels() {
  if (Empty()) return nullptr;
  DecodeOnce();
  return decoded_ ? &pixels_ : nullptr;
}

void TJPEGImage::DecodeAhead() {
  if (Empty() || decode_tried_ || decoding_.valid()) return;
  const bool quantize = ScreenBitsPerPixel() <= 8;
  try {
    decoding_ = std::async(std::launch::async, [this, quantize] { Decode(quantize); });
  } catch (const std::system_error&) {
    // No thread to be had: the first drawing decodes, as without the hint.
  }
}

void TJPEGImage::DecodeOnce() {
  if (decode_tried_) return;
  decode_tried_ = true;
  if (decoding_.valid()) {
    decoding_.get();
  } else {
    Decode(ScreenBitsPerPixel() <= 8);
  }
  decoded_ = true;
}

void TJPEGImage::Decode(bool quantize) {
  const std::vector<std::uint8_t> bytes = std::exchange(bytes_, {});
  TJpegDecompressor decompressor(bytes);
  jpeg_decompress_struct& info = decompressor.Info();
  bool cmyk = false;
  // Everything but the output colours stays at the library's defaults: full scale, block
  // smoothing, the accurate integer transform, fancy upsampling, Floyd-Steinberg dithering.
  // A progressive file is read whole here, before we hold any pixels.
  decompressor.Run([&] {
    jpeg_read_header(&info, TRUE);
    cmyk = IsCmyk(info);
    info.out_color_space = cmyk ? JCS_CMYK : quantize ? JCS_RGB : kPixelColorSpace;
    if (quantize) {
      info.quantize_colors = TRUE;
      info.desired_number_of_colors = kQuantizedColors;
    }
    jpeg_start_decompress(&info);
  });
  try {
    pixels_ = TImageData::Undefined(width_, height_);  // every row written below
  } catch (const std::bad_alloc&) {
    RaiseJpegError(JERR_OUT_OF_MEMORY);
  }
  TJpegPalette palette{};
  if (quantize) ReadPalette(info, cmyk, palette);
  int finished_rows = 0;  // rows fully turned into pixels
  try {
    decompressor.Run([&] {
      JSAMPROW rows[kRowsPerRead];
      while (info.output_scanline < info.output_height) {
        const int first = int(info.output_scanline);
        const JDIMENSION wanted = std::min(kRowsPerRead, info.output_height - info.output_scanline);
        for (JDIMENSION i = 0; i < wanted; ++i)
          rows[i] = reinterpret_cast<JSAMPROW>(pixels_.Row(first + int(i)));
        const int got = int(jpeg_read_scanlines(&info, rows, wanted));
        // Only a suspending source returns no rows, and ours never suspends; never spin.
        if (got == 0) ERREXIT(&info, JERR_CANT_SUSPEND);
        for (int y = first; y < first + got; ++y) {
          if (quantize) IndexRowToPixels(pixels_.Row(y), width_, palette);
          else if (cmyk) CmykRowToPixels(pixels_.Row(y), width_, info.saw_Adobe_marker);
        }
        finished_rows = first + got;
      }
      jpeg_finish_decompress(&info);
    });
  } catch (const Exception&) {
    // Rows the failing read had begun may hold samples not yet turned into pixels.
    std::fill(pixels_.Row(finished_rows), pixels_.Data() + std::size_t(width_) * height_, 0u);
    pixels_.SetKnownAlpha(TKnownAlpha::OpaqueOrClear);
    throw;
  }
  pixels_.SetKnownAlpha(TKnownAlpha::Opaque);
}

std::unique_ptr<TGraphic> ReadJpeg(std::vector<std::uint8_t> bytes) {
  return std::make_unique<TJPEGImage>(std::move(bytes));
}

}  // namespace dubrel
