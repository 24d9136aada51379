// A canvas recording metafile playbacks with full geometry, and builders of small metafiles.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "graphics/metafile/geometry.h"
#include "platform/canvas.h"

namespace dubrel::metafile_test {

struct Op {
  explicit Op(std::string kind) : kind(std::move(kind)) {}

  std::string kind;  // Save, Restore, ClipRect, ClipPath, FillRect, DrawImage, Image, Fill,
                     // Stroke, Text
  TRect rect;        // ClipRect, FillRect
  TPath path;        // ClipPath, Fill, Stroke
  TFillRule rule = TFillRule::Winding;
  TBrush brush;
  TPen pen;
  TRect source;                                // Image
  double x = 0, y = 0, width = 0, height = 0;  // Image
  std::string text;                            // Text
  TTextFont font;
  TPointF origin;
  double angle = 0;
  TColor color = 0;
};

class RecordingCanvas : public TCanvas {
 public:
  std::vector<Op> ops;
  int depth = 0;
  int lowest_depth = 0;

  // Only the operations of the given kind.
  std::vector<Op> Of(const std::string& kind) const;

  void Save() override;
  void Restore() override;
  void ClipRect(const TRect& rect) override;
  void ClipPath(const TPath& path, TFillRule rule) override;
  void FillRect(const TRect& rect, TColor color) override;
  void DrawImage(const TImageData& image, int x, int y) override;
  void DrawImageScaled(const TImageData& image, const TRect& source, double x, double y,
                       double width, double height) override;
  void FillPath(const TPath& path, const TBrush& brush, TFillRule rule) override;
  void StrokePath(const TPath& path, const TPen& pen) override;
  // Half an em per character, ascent 0.8 em, descent 0.2 em.
  TTextExtent MeasureText(std::string_view utf8, const TTextFont& font) override;
  void DrawText(TPointF origin, double angle, std::string_view utf8, const TTextFont& font,
                TColor color) override;
  void DrawLabelText(int, int, const TLabelText&, const TFont&, TColor) override {}

  std::vector<std::uint32_t> image_pixels;  // of the last image drawn, row by row
};

// The smallest rectangle holding every point of the path.
TRectF PathBounds(const TPath& path);
std::vector<TPointF> PathPoints(const TPath& path);

class ByteWriter {
 public:
  ByteWriter& U8(std::uint8_t v);
  ByteWriter& U16(std::uint16_t v);
  ByteWriter& U32(std::uint32_t v);
  ByteWriter& I32(std::int32_t v) { return U32(std::uint32_t(v)); }
  ByteWriter& I16(std::int16_t v) { return U16(std::uint16_t(v)); }
  ByteWriter& F32(float v);
  ByteWriter& Append(const std::vector<std::uint8_t>& bytes);
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// An enhanced metafile whose reference device has 10 pixels per millimetre, so that with a
// frame of (0, 0)-(1000, 500) hundredths of a millimetre the picture is 100 by 50 pixels and
// one logical unit of the text mapping mode is one canvas pixel.
class EmfBuilder {
 public:
  explicit EmfBuilder(TRect frame = {0, 0, 1000, 500});
  // A record from its 32-bit parameters.
  EmfBuilder& Record(std::uint32_t type, std::initializer_list<std::int32_t> params);
  EmfBuilder& Record(std::uint32_t type, const std::vector<std::uint8_t>& params);
  // A record whose size field says size bytes whatever its parameters hold.
  EmfBuilder& RecordWithSize(std::uint32_t type, std::uint32_t size,
                             const std::vector<std::uint8_t>& params);
  // The whole file, ending with an end-of-file record.
  std::vector<std::uint8_t> Bytes() const;

 private:
  TRect frame_;
  std::vector<std::uint8_t> records_;
};

// A placeable metafile with 96 units per inch: at 96 pixels per inch a unit is a pixel.
class WmfBuilder {
 public:
  explicit WmfBuilder(TRect bounds = {0, 0, 100, 50}, int units_per_inch = 96);
  WmfBuilder& Record(std::uint16_t function, std::initializer_list<std::int16_t> params);
  WmfBuilder& Record(std::uint16_t function, const std::vector<std::uint8_t>& params);
  // A record whose size field says size words whatever its parameters hold.
  WmfBuilder& RecordWithSize(std::uint16_t function, std::uint32_t words,
                             const std::vector<std::uint8_t>& params);
  std::vector<std::uint8_t> Bytes() const;

 private:
  TRect bounds_;
  int units_per_inch_;
  std::vector<std::uint8_t> records_;
};

// A bottom-up 24-bit device-independent bitmap: header, then rows of the given pixels
// (0xRRGGBB, top row first).
struct Dib {
  std::vector<std::uint8_t> info;
  std::vector<std::uint8_t> bits;
};
Dib MakeDib(int width, int height, const std::vector<std::uint32_t>& rgb_top_down);

}  // namespace dubrel::metafile_test
