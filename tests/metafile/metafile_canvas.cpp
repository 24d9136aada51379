// The recording canvas and the metafile builders of the metafile tests.
#include "metafile/metafile_canvas.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace dubrel::metafile_test {

// Stands in for a drawing surface by appending each call it records, with its geometry and
// colours, to the list ops in call order, so that tests can compare what a playback drew. The
// other half assembles the input: ByteWriter emits little-endian fields, the two builders gather
// records as raw bytes, and their Bytes methods wrap those in file headers and an end record.
// Sizes and checksums are worked out when Bytes is called, so records may be added until then.
// Filtering by kind keeps the recorded order, which lets a test index the nth fill or stroke.
std::vector<Op> RecordingCanvas::Of(const std::string& kind) const {
  std::vector<Op> found;
  std::copy_if(ops.begin(), ops.end(), std::back_inserter(found),
               [&](const Op& op) { return op.kind == kind; });
  return found;
}

void RecordingCanvas::Save() {
  ops.push_back(Op("Save"));
  ++depth;
}

// The depth drops before the minimum is taken, so a Restore without its Save leaves lowest_depth
// at -1 even if a later Save brings depth back to 0.
void RecordingCanvas::Restore() {
  ops.push_back(Op("Restore"));
  lowest_depth = std::min(lowest_depth, --depth);
}

void RecordingCanvas::ClipRect(const TRect& rect) {
  Op op("ClipRect");
  op.rect = rect;
  ops.push_back(op);
}

void RecordingCanvas::ClipPath(const TPath& path, TFillRule rule) {
  Op op("ClipPath");
  op.path = path;
  op.rule = rule;
  ops.push_back(op);
}

void RecordingCanvas::FillRect(const TRect& rect, TColor color) {
  Op op("FillRect");
  op.rect = rect;
  op.color = color;
  ops.push_back(op);
}

// Pixels are not kept here; the rectangle is where the unscaled image lands, its size taken from
// the image itself.
void RecordingCanvas::DrawImage(const TImageData& image, int x, int y) {
  Op op("DrawImage");
  op.rect = Bounds(x, y, image.Width(), image.Height());
  ops.push_back(op);
}

// Recorded under the kind "Image", distinct from the unscaled "DrawImage". The whole image is
// copied, not just the source part, and replaces the pixels of the call before.
void RecordingCanvas::DrawImageScaled(const TImageData& image, const TRect& source, double x,
                                      double y, double width, double height) {
  Op op("Image");
  op.source = source;
  op.x = x;
  op.y = y;
  op.width = width;
  op.height = height;
  ops.push_back(op);
  image_pixels.assign(image.Data(), image.Data() + std::size_t(image.Width()) * image.Height());
}

void RecordingCanvas::FillPath(const TPath& path, const TBrush& brush, TFillRule rule) {
  Op op("Fill");
  op.path = path;
  op.brush = brush;
  op.rule = rule;
  ops.push_back(op);
}

void RecordingCanvas::StrokePath(const TPath& path, const TPen& pen) {
  Op op("Stroke");
  op.path = path;
  op.pen = pen;
  ops.push_back(op);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a four-byte character
// counts once. "Hi" at an em of 20 measures 20 wide, with ascent 16 and descent 4, whatever the
// face.
TTextExtent RecordingCanvas::MeasureText(std::string_view utf8, const TTextFont& font) {
  double characters = double(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
  return {characters * font.em_height / 2, font.em_height * 0.8, font.em_height * 0.2};
}

void RecordingCanvas::DrawText(TPointF origin, double angle, std::string_view utf8,
                               const TTextFont& font, TColor color) {
  Op op("Text");
  op.origin = origin;
  op.angle = angle;
  op.text = std::string(utf8);
  op.font = font;
  op.color = color;
  ops.push_back(op);
}

// A curve adds its two control points and its end, a close adds nothing, and a move or line adds
// one point.
std::vector<TPointF> PathPoints(const TPath& path) {
  std::vector<TPointF> points;
  for (const TPath::Element& e : path.Elements()) {
    int count = e.op == TPath::Op::CurveTo ? 3 : e.op == TPath::Op::Close ? 0 : 1;
    for (int i = 0; i < count; ++i) points.push_back(e.points[i]);
  }
  return points;
}

// Control points count too, so the box can be larger than the curve itself. An empty path gives
// the inverted infinite box it starts from.
TRectF PathBounds(const TPath& path) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  TRectF b{kInf, kInf, -kInf, -kInf};
  for (TPointF p : PathPoints(path)) {
    b = {std::min(b.left, p.x), std::min(b.top, p.y), std::max(b.right, p.x),
         std::max(b.bottom, p.y)};
  }
  return b;
}

ByteWriter& ByteWriter::U8(std::uint8_t v) {
  bytes_.push_back(v);
  return *this;
}

// Low byte first: 0x1234 becomes 34 12. U32 builds on this, low half first.
ByteWriter& ByteWriter::U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }

ByteWriter& ByteWriter::U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }

// Copies the bit pattern instead of converting the value, as the file holds floats in their IEEE
// form.
ByteWriter& ByteWriter::F32(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return U32(bits);
}

ByteWriter& ByteWriter::Append(const std::vector<std::uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

EmfBuilder::EmfBuilder(TRect frame) : frame_(frame) {}

EmfBuilder& EmfBuilder::Record(std::uint32_t type, std::initializer_list<std::int32_t> params) {
  ByteWriter w;
  for (std::int32_t p : params) w.I32(p);
  return Record(type, w.Bytes());
}

// Zero-pads to whole 32-bit words and counts the 8 bytes of type and size: 5 bytes of parameters
// become 8 and the size field says 16.
EmfBuilder& EmfBuilder::Record(std::uint32_t type, const std::vector<std::uint8_t>& params) {
  std::vector<std::uint8_t> padded = params;
  padded.resize((padded.size() + 3) / 4 * 4);
  return RecordWithSize(type, std::uint32_t(8 + padded.size()), padded);
}

// Neither pads nor checks, so a size that disagrees with the parameters goes into the file as
// given.
EmfBuilder& EmfBuilder::RecordWithSize(std::uint32_t type, std::uint32_t size,
                                       const std::vector<std::uint8_t>& params) {
  ByteWriter w;
  w.U32(type).U32(size).Append(params);
  records_.insert(records_.end(), w.Bytes().begin(), w.Bytes().end());
  return *this;
}

// The header fields add up to kHeaderSize, 88 bytes, and must keep doing so, because the records
// follow directly. The record count stays 0, while the file size is the real one.
std::vector<std::uint8_t> EmfBuilder::Bytes() const {
  constexpr std::uint32_t kHeaderSize = 88, kEofSize = 20;
  ByteWriter w;
  w.U32(1).U32(kHeaderSize);
  w.I32(0).I32(0).I32(100).I32(50);  // bounds
  w.I32(frame_.left).I32(frame_.top).I32(frame_.right).I32(frame_.bottom);
  w.U32(0x464D4520).U32(0x10000);
  w.U32(std::uint32_t(kHeaderSize + records_.size() + kEofSize));
  w.U32(0).U16(16).U16(0);                  // records, handles, reserved
  w.U32(0).U32(0).U32(0);                   // description, palette
  w.I32(1000).I32(1000).I32(100).I32(100);  // 1000 pixels on 100 mm both ways
  w.Append(records_);
  w.U32(14).U32(kEofSize).U32(0).U32(16).U32(kEofSize);
  return w.Bytes();
}

WmfBuilder::WmfBuilder(TRect bounds, int units_per_inch)
    : bounds_(bounds), units_per_inch_(units_per_inch) {}

WmfBuilder& WmfBuilder::Record(std::uint16_t function, std::initializer_list<std::int16_t> params) {
  ByteWriter w;
  for (std::int16_t p : params) w.I16(p);
  return Record(function, w.Bytes());
}

// Sizes here are in 16-bit words and include the three words of size and function: 8 bytes of
// parameters give 7.
WmfBuilder& WmfBuilder::Record(std::uint16_t function, const std::vector<std::uint8_t>& params) {
  std::vector<std::uint8_t> padded = params;
  padded.resize((padded.size() + 1) / 2 * 2);
  return RecordWithSize(function, std::uint32_t(3 + padded.size() / 2), padded);
}

WmfBuilder& WmfBuilder::RecordWithSize(std::uint16_t function, std::uint32_t words,
                                       const std::vector<std::uint8_t>& params) {
  ByteWriter w;
  w.U32(words).U16(function).Append(params);
  records_.insert(records_.end(), w.Bytes().begin(), w.Bytes().end());
  return *this;
}

std::vector<std::uint8_t> WmfBuilder::Bytes() const {
  ByteWriter placeable;
  placeable.U32(0x9AC6CDD7).U16(0);
  placeable.I16(std::int16_t(bounds_.left)).I16(std::int16_t(bounds_.top));
  placeable.I16(std::int16_t(bounds_.right)).I16(std::int16_t(bounds_.bottom));
  placeable.U16(std::uint16_t(units_per_inch_)).U32(0);
  // The checksum is the exclusive or of the ten 16-bit words before it, so those 20 bytes must be
  // complete by now.
  std::uint16_t checksum = 0;
  for (std::size_t i = 0; i < 20; i += 2) {
    checksum ^= std::uint16_t(placeable.Bytes()[i] | placeable.Bytes()[i + 1] << 8);
  }
  placeable.U16(checksum);
  // Nine words of header, the records and three words of end record; the 22-byte placeable header
  // in front is not counted.
  std::uint32_t words = std::uint32_t(9 + records_.size() / 2 + 3);
  placeable.U16(1).U16(9).U16(0x300).U32(words).U16(16).U32(0).U16(0);
  placeable.Append(records_);
  placeable.U32(3).U16(0);
  return placeable.Bytes();
}

// Rows are padded to 4 bytes: a width of 2 takes 6 bytes and gets 2 more. The positive height
// marks the rows as bottom-up, hence the loop from the last row, and a pixel is stored blue,
// green, red. The pixel list must hold width * height entries.
Dib MakeDib(int width, int height, const std::vector<std::uint32_t>& rgb_top_down) {
  int stride = (width * 3 + 3) / 4 * 4;
  ByteWriter info;
  info.U32(40).I32(width).I32(height).U16(1).U16(24).U32(0);
  info.U32(std::uint32_t(stride * height)).I32(0).I32(0).U32(0).U32(0);
  ByteWriter bits;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t rgb = rgb_top_down[std::size_t(y * width + x)];
      bits.U8(rgb & 0xFF).U8(rgb >> 8 & 0xFF).U8(rgb >> 16 & 0xFF);
    }
    for (int pad = width * 3; pad < stride; ++pad) bits.U8(0);
  }
  return {info.Bytes(), bits.Bytes()};
}

}  // namespace dubrel::metafile_test
