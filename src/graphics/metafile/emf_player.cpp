// Playback of enhanced metafile records into a device context.
#include "graphics/metafile/emf_player.h"

#include <vector>

#include "base/screen.h"
#include "graphics/metafile/device_context.h"
#include "graphics/metafile/record_bitmaps.h"
#include "graphics/metafile/record_reader.h"

namespace dubrel {

namespace {

// Reads the header of an enhanced metafile and replays its records onto a canvas. ReadEmfHeader
// checks the first record and takes the frame, the table size and the reference device from it;
// PlayEmf turns these into a device-to-canvas mapping and then walks the records by their own
// sizes. Each record goes to TEmfPlayback::Play, which reads fields at fixed offsets from the
// record's start and passes them to the device context. The context's state and the object table
// carry over from record to record, so records must be played in file order. TMalformedRecord is
// caught in PlayEmf and ends playback.
constexpr std::size_t kHeaderSize = 88;
// Set in a handle that names a stock object instead of a table slot: 0x80000007 is stock object 7,
// the black pen.
constexpr std::uint32_t kStockFlag = 0x80000000;

enum : std::uint32_t {
  kEmrHeader = 1,
  kEmrPolyBezier = 2,
  kEmrPolygon = 3,
  kEmrPolyline = 4,
  kEmrPolyBezierTo = 5,
  kEmrPolylineTo = 6,
  kEmrPolyPolyline = 7,
  kEmrPolyPolygon = 8,
  kEmrSetWindowExtEx = 9,
  kEmrSetWindowOrgEx = 10,
  kEmrSetViewportExtEx = 11,
  kEmrSetViewportOrgEx = 12,
  kEmrEof = 14,
  kEmrSetPixelV = 15,
  kEmrSetMapMode = 17,
  kEmrSetBkMode = 18,
  kEmrSetPolyFillMode = 19,
  kEmrSetTextAlign = 22,
  kEmrSetTextColor = 24,
  kEmrSetBkColor = 25,
  kEmrOffsetClipRgn = 26,
  kEmrMoveToEx = 27,
  kEmrExcludeClipRect = 29,
  kEmrIntersectClipRect = 30,
  kEmrScaleViewportExtEx = 31,
  kEmrScaleWindowExtEx = 32,
  kEmrSaveDc = 33,
  kEmrRestoreDc = 34,
  kEmrSetWorldTransform = 35,
  kEmrModifyWorldTransform = 36,
  kEmrSelectObject = 37,
  kEmrCreatePen = 38,
  kEmrCreateBrushIndirect = 39,
  kEmrDeleteObject = 40,
  kEmrAngleArc = 41,
  kEmrEllipse = 42,
  kEmrRectangle = 43,
  kEmrRoundRect = 44,
  kEmrArc = 45,
  kEmrChord = 46,
  kEmrPie = 47,
  kEmrCreatePalette = 49,
  kEmrLineTo = 54,
  kEmrArcTo = 55,
  kEmrPolyDraw = 56,
  kEmrSetArcDirection = 57,
  kEmrSetMiterLimit = 58,
  kEmrBeginPath = 59,
  kEmrEndPath = 60,
  kEmrCloseFigure = 61,
  kEmrFillPath = 62,
  kEmrStrokeAndFillPath = 63,
  kEmrStrokePath = 64,
  kEmrSelectClipPath = 67,
  kEmrAbortPath = 68,
  kEmrFillRgn = 71,
  kEmrPaintRgn = 74,
  kEmrExtSelectClipRgn = 75,
  kEmrBitBlt = 76,
  kEmrStretchBlt = 77,
  kEmrSetDiBitsToDevice = 80,
  kEmrStretchDiBits = 81,
  kEmrExtCreateFontIndirectW = 82,
  kEmrExtTextOutA = 83,
  kEmrExtTextOutW = 84,
  kEmrPolyBezier16 = 85,
  kEmrPolygon16 = 86,
  kEmrPolyline16 = 87,
  kEmrPolyBezierTo16 = 88,
  kEmrPolylineTo16 = 89,
  kEmrPolyPolyline16 = 90,
  kEmrPolyPolygon16 = 91,
  kEmrPolyDraw16 = 92,
  kEmrCreateMonoBrush = 93,
  kEmrCreateDibPatternBrushPt = 94,
  kEmrExtCreatePen = 95,
  kEmrPolyTextOutA = 96,
  kEmrPolyTextOutW = 97,
  kEmrSmallTextOut = 108,
  kEmrAlphaBlend = 114,
  kEmrTransparentBlt = 116,
  kEmrGradientFill = 118,
};

// Both axes get the same density, since there is one screen figure. At 96 pixels per inch this is
// 96 / 25.4, about 3.78.
TPointF ScreenPixelsPerMillimetre() {
  double ppmm = ScreenPixelsPerInch() / 25.4;
  return {ppmm, ppmm};
}

class TEmfPlayback {
 public:
  // Every slot starts as monostate, and the table keeps this size for the whole playback. Slot 0
  // counts towards handles, so 4 handles leave 1 to 3 for created objects.
  TEmfPlayback(TDeviceContext& dc, std::uint32_t handles) : dc_(dc), objects_(handles) {}

  // False at the end-of-file record.
  bool Play(std::uint32_t type, const TRecordReader& r);

 private:
  TPointF PointL(const TRecordReader& r, std::uint64_t at) const {
    return {double(r.I32(at)), double(r.I32(at + 4))};
  }
  TRectF RectL(const TRecordReader& r, std::uint64_t at) const {
    return {double(r.I32(at)), double(r.I32(at + 4)), double(r.I32(at + 8)),
            double(r.I32(at + 12))};
  }
  TMatrix XForm(const TRecordReader& r, std::uint64_t at) const {
    return {r.F32(at),      r.F32(at + 4),  r.F32(at + 8),
            r.F32(at + 12), r.F32(at + 16), r.F32(at + 20)};
  }
  std::vector<TPointF> Points(const TRecordReader& r, std::uint64_t at, std::uint64_t count,
                              bool small) const;
  std::optional<gdi::TRegionObject> Region(const TRecordReader& r, std::uint64_t at,
                                           std::uint64_t size) const;
  gdi::TObject* Object(std::uint32_t index);
  void Store(std::uint32_t index, gdi::TObject object);
  void Select(std::uint32_t index);

  void PlayPoly(std::uint32_t type, const TRecordReader& r, bool small);
  void PlayPolyPoly(std::uint32_t type, const TRecordReader& r, bool small);
  void PlayPolyDraw(const TRecordReader& r, bool small);
  void CreateFont(const TRecordReader& r);
  void CreatePatternBrush(const TRecordReader& r);
  void PlayText(const TRecordReader& r, std::uint64_t emrtext, bool wide);
  void PlaySmallText(const TRecordReader& r);
  void PlayGradient(const TRecordReader& r);
  void PlayBlt(std::uint32_t type, const TRecordReader& r);
  void PlayDibits(std::uint32_t type, const TRecordReader& r);

  TDeviceContext& dc_;
  std::vector<gdi::TObject> objects_;
  TTextDecoder decoder_;
  TRecordBitmaps bitmaps_;
};

// Reads count points of two signed coordinates, 16-bit when small and 32-bit otherwise. The count
// comes from a 32-bit field, so count * size stays far below the 64-bit limit.
std::vector<TPointF> TEmfPlayback::Points(const TRecordReader& r, std::uint64_t at,
                                          std::uint64_t count, bool small) const {
  std::uint64_t size = small ? 4 : 8;
  // The whole array is checked before reserve, so that the allocation is not sized by a count the
  // record cannot back.
  r.Require(at, count * size);
  std::vector<TPointF> points;
  points.reserve(std::size_t(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t p = at + i * size;
    points.push_back(small ? TPointF{double(r.I16(p)), double(r.I16(p + 2))} : PointL(r, p));
  }
  return points;
}

// Reads region data: a 32-byte header with the rectangle count at offset 8, then 16 bytes for each
// rectangle. Data too short for the header gives nothing, which differs from a region without
// rectangles: the clip record passes the first on as a null pointer and the second as a real,
// empty region.
std::optional<gdi::TRegionObject> TEmfPlayback::Region(const TRecordReader& r, std::uint64_t at,
                                                       std::uint64_t size) const {
  constexpr std::uint64_t kRgnHeader = 32;
  r.Require(at, size);
  if (size < kRgnHeader) return std::nullopt;
  std::uint64_t count = r.U32(at + 8);
  // Dividing the space that is left bounds the count before the loop: 64 bytes of data hold at
  // most (64 - 32) / 16 = 2 rectangles.
  if (count > (size - kRgnHeader) / 16) throw TMalformedRecord{};
  gdi::TRegionObject region;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t p = at + kRgnHeader + i * 16;
    TRect rect{r.I32(p), r.I32(p + 4), r.I32(p + 8), r.I32(p + 12)};
    if (!rect.IsEmpty()) region.rects.push_back(rect);
  }
  return region;
}

// Gives null for an index outside the table, and callers then skip their work instead of ending
// playback. The pointer stays valid because the table is not resized.
gdi::TObject* TEmfPlayback::Object(std::uint32_t index) {
  if (index == 0 || index >= objects_.size()) return nullptr;  // 0 is the metafile itself
  return &objects_[index];
}

// Overwrites whatever the slot held. An object for an unusable index is dropped without an error.
void TEmfPlayback::Store(std::uint32_t index, gdi::TObject object) {
  if (gdi::TObject* slot = Object(index)) *slot = std::move(object);
}

// Puts the object's value into the current state, so deleting or replacing the table slot later
// does not change what is selected. Empty slots, regions and palettes match none of the three
// branches and leave the state as it was.
void TEmfPlayback::Select(std::uint32_t index) {
  // Declared outside the branch because object may point into it until the end of the method.
  std::optional<gdi::TObject> stock;
  const gdi::TObject* object;
  if (index & kStockFlag) {
    stock = gdi::StockObject(index & ~kStockFlag);
    object = stock ? &*stock : nullptr;
  } else {
    object = Object(index);
  }
  if (!object) return;
  TDcState& s = dc_.State();
  if (auto* pen = std::get_if<gdi::TPenObject>(object)) s.pen = *pen;
  if (auto* brush = std::get_if<gdi::TBrushObject>(object)) s.brush = *brush;
  if (auto* font = std::get_if<gdi::TFontObject>(object)) s.font = *font;
}

// The five single-shape records share one layout: the point count at 24 and the points from 28.
// The record type then decides which drawing call gets them.
void TEmfPlayback::PlayPoly(std::uint32_t type, const TRecordReader& r, bool small) {
  std::vector<TPointF> points = Points(r, 28, r.U32(24), small);
  switch (type) {
    case kEmrPolyBezier:
    case kEmrPolyBezier16: dc_.PolyBezier(points); break;
    case kEmrPolygon:
    case kEmrPolygon16: dc_.Polygon(points); break;
    case kEmrPolyline:
    case kEmrPolyline16: dc_.Polyline(points); break;
    case kEmrPolyBezierTo:
    case kEmrPolyBezierTo16: dc_.PolyBezierTo(points); break;
    case kEmrPolylineTo:
    case kEmrPolylineTo16: dc_.PolylineTo(points); break;
    default: break;
  }
}

// The point count of each shape comes first, from offset 32, and the points of all shapes follow
// in one run. With two shapes the counts take 8 bytes, so the points start at 40.
void TEmfPlayback::PlayPolyPoly(std::uint32_t type, const TRecordReader& r, bool small) {
  std::uint64_t polys = r.U32(24);
  std::uint64_t total = r.U32(28);
  r.Require(32, polys * 4);
  std::vector<std::uint32_t> counts;
  counts.reserve(std::size_t(polys));
  for (std::uint64_t i = 0; i < polys; ++i) counts.push_back(r.U32(32 + i * 4));
  std::vector<TPointF> points = Points(r, 32 + polys * 4, total, small);
  if (type == kEmrPolyPolygon || type == kEmrPolyPolygon16) {
    dc_.PolyPolygon(points, counts);
  } else {
    dc_.PolyPolyline(points, counts);
  }
}

void TEmfPlayback::PlayPolyDraw(const TRecordReader& r, bool small) {
  std::uint64_t count = r.U32(24);
  std::vector<TPointF> points = Points(r, 28, count, small);
  // One type byte per point follows the point array. Three 16-bit points end at 28 + 3 * 4 = 40,
  // so their types are bytes 40 to 42.
  auto types = r.Bytes(28 + count * (small ? 4 : 8), count);
  dc_.PolyDraw(points, types);
}

// Reads the font description that starts at offset 12. device_units keeps its default of false, so
// the height counts as logical units, unlike that of the stock fonts.
void TEmfPlayback::CreateFont(const TRecordReader& r) {
  constexpr std::uint64_t kFont = 12;
  gdi::TFontObject font;
  font.height = r.I32(kFont);
  font.escapement = r.I32(kFont + 8);
  font.weight = r.I32(kFont + 16);
  font.italic = r.U8(kFont + 20);
  font.underline = r.U8(kFont + 21);
  font.strike_out = r.U8(kFont + 22);
  font.charset = r.U8(kFont + 23);
  std::vector<std::uint16_t> face;
  // The face name has at most 32 UTF-16 units and ends at the first zero. Testing each unit with
  // Has lets a record cut off inside the name still yield a font with the part that is there.
  for (std::uint64_t i = 0; i < 32 && r.Has(kFont + 28 + i * 2, 2); ++i) {
    std::uint16_t unit = r.U16(kFont + 28 + i * 2);
    if (unit == 0) break;
    face.push_back(unit);
  }
  for (const TTextChar& c : DecodeUtf16(face)) font.face += c.utf8;
  Store(r.U32(8), font);
}

void TEmfPlayback::CreatePatternBrush(const TRecordReader& r) {
  std::uint32_t usage = r.U32(12);
  auto info = r.Bytes(r.U32(16), r.U32(20));
  auto bits = r.Bytes(r.U32(24), r.U32(28));
  gdi::TBrushObject brush;
  // The brush starts out as Null and is stored even if the bitmap cannot be decoded. Selecting it
  // then paints nothing, whereas an empty slot would leave the previously selected brush in use.
  brush.kind = gdi::TBrushObject::Kind::Null;
  if (auto bitmap = bitmaps_.Decode(info, bits, usage)) {
    brush.kind = gdi::TBrushObject::Kind::Pattern;
    // The image is held by a shared pointer, so copying the brush into the state on selection does
    // not copy its pixels.
    brush.pattern = std::make_shared<const TImageData>(std::move(bitmap->image));
  }
  Store(r.U32(8), std::move(brush));
}

// Draws one string described by the block at t. The string and advance offsets inside the block
// count from the start of the record, not from t, which lets the poly-text records use this method
// for each of their entries.
void TEmfPlayback::PlayText(const TRecordReader& r, std::uint64_t t, bool wide) {
  TTextOut text;
  text.reference = PointL(r, t);
  std::uint64_t count = r.U32(t + 8);
  std::uint64_t string_at = r.U32(t + 12);
  text.options = r.U32(t + 16);
  text.rect = RectL(r, t + 20);
  std::uint64_t dx_at = r.U32(t + 36);
  if (wide) {
    r.Require(string_at, count * 2);
    std::vector<std::uint16_t> units;
    for (std::uint64_t i = 0; i < count; ++i) units.push_back(r.U16(string_at + i * 2));
    text.chars = DecodeUtf16(units);
  } else {
    // Byte strings are decoded by the character set of the font selected at this moment, so the
    // font's select record has to be played first.
    text.chars = decoder_.Decode(r.Bytes(string_at, count), dc_.State().font.charset);
  }
  // Advances are optional: writers leave them out with an offset of 0.
  std::uint64_t step = text.options & gdi::kEtoPdy ? 8 : 4;
  // With kEtoPdy each entry is a pair of 8 bytes, and the step of 8 picks out the first value of
  // each. An array that does not fit in the record is left out too, and the text is still drawn.
  // There is one advance per unit of the string, so a surrogate pair has two.
  if (dx_at != 0 && r.Has(dx_at, count * step)) {
    for (std::uint64_t i = 0; i < count; ++i) text.unit_advances.push_back(r.I32(dx_at + i * step));
  }
  dc_.TextOut(text);
}

// The compact text record has no advances, and its rectangle is optional. The string follows
// directly, so it starts at 36 when kNoRect is set and at 36 + 16 = 52 when the rectangle is
// present.
void TEmfPlayback::PlaySmallText(const TRecordReader& r) {
  constexpr std::uint32_t kNoRect = 0x100, kSmallChars = 0x200;
  TTextOut text;
  text.reference = PointL(r, 8);
  std::uint64_t count = r.U32(16);
  text.options = r.U32(20);
  std::uint64_t string_at = 36;
  if (!(text.options & kNoRect)) {
    text.rect = RectL(r, 36);
    string_at += 16;
  }
  // The flag makes count a number of single bytes; without it the string is UTF-16 and takes count
  // * 2 bytes.
  if (text.options & kSmallChars) {
    text.chars = decoder_.Decode(r.Bytes(string_at, count), dc_.State().font.charset);
  } else {
    r.Require(string_at, count * 2);
    std::vector<std::uint16_t> units;
    for (std::uint64_t i = 0; i < count; ++i) units.push_back(r.U16(string_at + i * 2));
    text.chars = DecodeUtf16(units);
  }
  dc_.TextOut(text);
}

// The vertices start at 36, and the pieces that follow refer to them by index. Modes 0 and 1 have
// rectangles of two indices, mode 2 has triangles of three. A higher mode draws nothing.
void TEmfPlayback::PlayGradient(const TRecordReader& r) {
  constexpr std::uint64_t kVertices = 36, kVertexSize = 16;
  std::uint64_t vertex_count = r.U32(24), piece_count = r.U32(28);
  std::uint32_t mode = r.U32(32);
  r.Require(kVertices, vertex_count * kVertexSize);
  auto vertex = [&](std::uint32_t index) -> std::optional<TGradientVertex> {
    // A piece with an index outside the vertex array is skipped, while the other pieces are still
    // drawn.
    if (index >= vertex_count) return std::nullopt;
    std::uint64_t at = kVertices + index * kVertexSize;
    // Colour channels are 16-bit with the 8-bit value in the high byte, so dividing by 256 brings
    // them to that scale: 0xFF00 becomes 255 and 0x8000 becomes 128.
    return TGradientVertex{PointL(r, at), r.U16(at + 8) / 256.0, r.U16(at + 10) / 256.0,
                           r.U16(at + 12) / 256.0};
  };
  std::uint64_t pieces = kVertices + vertex_count * kVertexSize;
  std::uint64_t piece_size = mode == 2 ? 12 : 8;
  r.Require(pieces, piece_count * piece_size);
  for (std::uint64_t i = 0; i < piece_count; ++i) {
    std::uint64_t at = pieces + i * piece_size;
    auto a = vertex(r.U32(at)), b = vertex(r.U32(at + 4));
    if (mode == 2) {
      auto c = vertex(r.U32(at + 8));
      if (a && b && c) dc_.GradientTriangle(*a, *b, *c);
    } else if (mode <= 1 && a && b) {
      dc_.GradientRect(*a, *b, mode == 1);
    }
  }
}

// Bit-block transfers: a source bitmap, or none for a pattern fill of the destination.
void TEmfPlayback::PlayBlt(std::uint32_t type, const TRecordReader& r) {
  // The sums are made in double because a position plus an extent can exceed the 32-bit range. A
  // negative extent is kept, leaving right below left.
  TRectF dest{double(r.I32(24)), double(r.I32(28)), double(r.I32(24)) + r.I32(32),
              double(r.I32(28)) + r.I32(36)};
  // This word has three readings: the raster operation for BitBlt and StretchBlt, the packed blend
  // settings for AlphaBlend, and the key colour for TransparentBlt.
  std::uint32_t rop = r.U32(40);
  std::uint32_t usage = r.U32(80);
  std::uint32_t info_size = r.U32(88), bits_size = r.U32(96);
  // Without a source bitmap there is nothing to blend or key, so the other two record types draw
  // nothing.
  if (info_size == 0) {
    if (type == kEmrBitBlt || type == kEmrStretchBlt) dc_.PatBlt(dest, rop);
    return;
  }
  auto info = r.Bytes(r.U32(84), info_size);
  auto bits = r.Bytes(r.U32(92), bits_size);
  bool blend = type == kEmrAlphaBlend;
  // The lowest bit of the top byte says that the source has its own alpha: 0x01FF0000 means
  // per-pixel alpha with a constant of 255.
  bool source_alpha = blend && (rop >> 24 & 1);
  auto bitmap = bitmaps_.Decode(info, bits, usage, source_alpha);
  if (!bitmap) return;
  std::int64_t source_width = r.I32(32), source_height = r.I32(36);
  // A BitBlt record has no source extents, since it does not scale; its source is as large as its
  // destination. The other types store theirs at 100 and 104.
  if (type != kEmrBitBlt) {
    source_width = r.I32(100);
    source_height = r.I32(104);
  }
  TRect source = SourceRect(r.I32(44), r.I32(48), source_width, source_height);
  TImageData& image = bitmap->image;
  if (blend) {
    std::uint32_t constant = rop >> 16 & 0xFF;
    // A constant of 255 would leave every pixel unchanged, so the pass over the image is skipped.
    if (constant < 255) {
      for (int y = 0; y < image.Height(); ++y) {
        for (std::uint32_t& pixel : std::span(image.Row(y), std::size_t(image.Width()))) {
          std::uint32_t scaled = 0;
          for (int shift = 0; shift <= 24; shift += 8) {
            // All four channels, alpha included, shrink by the same factor, as premultiplied
            // pixels need. Adding 127 rounds to nearest: a channel of 200 at constant 128 gives
            // (25600 + 127) / 255 = 100. The result fits in 8 bits, so it cannot spill into the
            // next channel.
            scaled |= ((pixel >> shift & 0xFF) * constant + 127) / 255 << shift;
          }
          pixel = scaled;
        }
      }
    }
  } else if (type == kEmrTransparentBlt) {
    std::uint32_t key = gdi::ColorRef(rop);
    // The colour reference has red in its lowest byte, so the channels are taken apart and rebuilt
    // in the order of the canvas's pixels.
    std::uint32_t key_pixel = OpaquePixel(key & 0xFF, key >> 8 & 0xFF, key >> 16 & 0xFF);
    for (int y = 0; y < image.Height(); ++y) {
      for (std::uint32_t& pixel : std::span(image.Row(y), std::size_t(image.Width()))) {
        // The whole pixel is compared, so a colour one step away from the key stays visible. Zero
        // clears the alpha together with the colour.
        if (pixel == key_pixel) pixel = 0;
      }
    }
  } else if (rop != gdi::kSrcCopy) {
    // Raster operations that mix with the destination have no canvas counterpart; drawing
    // their mask halves as copies would paint solid blocks.
    return;
  }
  dc_.DrawBitmap(image, source, dest);
}

// Transfers of device-independent bits, whose source rows count from the bottom of a
// bottom-up bitmap.
void TEmfPlayback::PlayDibits(std::uint32_t type, const TRecordReader& r) {
  TPointF dest_at{double(r.I32(24)), double(r.I32(28))};
  // Held in 64 bits so that y + height below cannot overflow.
  std::int64_t x = r.I32(32), y = r.I32(36), width = r.I32(40), height = r.I32(44);
  auto info = r.Bytes(r.U32(48), r.U32(52));
  auto bits = r.Bytes(r.U32(56), r.U32(60));
  std::uint32_t usage = r.U32(64);
  // The operation is tested for stretched transfers alone. Anything but a plain copy is dropped
  // before the bitmap is decoded.
  if (type == kEmrStretchDiBits && r.U32(68) != gdi::kSrcCopy) return;
  auto bitmap = bitmaps_.Decode(info, bits, usage);
  if (!bitmap) return;
  // Converts a row counted from the bottom into one counted from the top. In a bottom-up bitmap
  // 100 rows high, y = 10 and height = 20 give top = 100 - 30 = 70.
  std::int64_t top = bitmap->bottom_up ? bitmap->image.Height() - (y + height) : y;
  TRect source = SourceRect(x, top, width, height);
  if (type == kEmrStretchDiBits) {
    TRectF dest{dest_at.x, dest_at.y, dest_at.x + r.I32(72), dest_at.y + r.I32(76)};
    dc_.DrawBitmap(bitmap->image, source, dest);
  } else {
    dc_.DrawBitmapUnscaled(bitmap->image, source, dest_at);
  }
}

// Plays one record; the first 8 bytes are its type and size, so most fields start at offset 8.
// Unknown types return true, which lets playback go on past them.
bool TEmfPlayback::Play(std::uint32_t type, const TRecordReader& r) {
  TDcState& s = dc_.State();
  switch (type) {
    case kEmrEof: return false;
    case kEmrPolyBezier:
    case kEmrPolygon:
    case kEmrPolyline:
    case kEmrPolyBezierTo:
    case kEmrPolylineTo: PlayPoly(type, r, false); break;
    case kEmrPolyBezier16:
    case kEmrPolygon16:
    case kEmrPolyline16:
    case kEmrPolyBezierTo16:
    // The 16-bit types run in the same order as the 32-bit ones, 83 higher, so the subtraction
    // maps them: kEmrPolygon16, 86, becomes kEmrPolygon, 3. Inserting a value into either run
    // would break this.
    case kEmrPolylineTo16: PlayPoly(type - (kEmrPolyBezier16 - kEmrPolyBezier), r, true); break;
    case kEmrPolyPolyline:
    case kEmrPolyPolygon: PlayPolyPoly(type, r, false); break;
    case kEmrPolyPolyline16:
    case kEmrPolyPolygon16: PlayPolyPoly(type, r, true); break;
    case kEmrPolyDraw: PlayPolyDraw(r, false); break;
    case kEmrPolyDraw16: PlayPolyDraw(r, true); break;
    case kEmrSetWindowExtEx: dc_.SetWindowExt(PointL(r, 8)); break;
    case kEmrSetWindowOrgEx: dc_.SetWindowOrg(PointL(r, 8)); break;
    case kEmrSetViewportExtEx: dc_.SetViewportExt(PointL(r, 8)); break;
    case kEmrSetViewportOrgEx: dc_.SetViewportOrg(PointL(r, 8)); break;
    case kEmrScaleViewportExtEx:
      dc_.ScaleViewportExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
      break;
    case kEmrScaleWindowExtEx: dc_.ScaleWindowExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
    case kEmrSetMapMode: dc_.SetMapMode(r.I32(8)); break;
    case kEmrSetWorldTransform: dc_.SetWorldTransform(XForm(r, 8)); break;
    case kEmrModifyWorldTransform: dc_.ModifyWorldTransform(XForm(r, 8), r.I32(32)); break;
    case kEmrSaveDc: dc_.SaveState(); break;
    case kEmrRestoreDc: dc_.RestoreState(r.I32(8)); break;

    case kEmrSetPixelV: dc_.SetPixel(PointL(r, 8), gdi::ColorRef(r.U32(16))); break;
    case kEmrSetBkMode: s.background_mode = r.I32(8); break;
    case kEmrSetPolyFillMode: s.fill_mode = r.I32(8); break;
    case kEmrSetTextAlign: s.text_align = r.U32(8); break;
    case kEmrSetTextColor: s.text_color = gdi::ColorRef(r.U32(8)); break;
    case kEmrSetBkColor: s.background_color = gdi::ColorRef(r.U32(8)); break;
    // 2 means clockwise; any other value selects counter-clockwise.
    case kEmrSetArcDirection: s.clockwise_arcs = r.I32(8) == 2; break;
    case kEmrSetMiterLimit: {
      // Written as an integer by most programs and as a float by some.
      std::uint32_t raw = r.U32(8);
      // The two forms cannot be confused: a float of 1 or more has a bit pattern of at least
      // 0x3F800000, far above 0xFFFF. So 10 is read as an integer and 0x41200000 as the float 10.
      double limit = raw <= 0xFFFF ? double(raw) : double(r.F32(8));
      // Infinite, NaN and below-one limits leave the previous one in place; larger ones are
      // capped, so 5000 becomes 1000.
      if (std::isfinite(limit) && limit >= 1) s.miter_limit = std::fmin(limit, 1000);
      break;
    }

    case kEmrSelectObject: Select(r.U32(8)); break;
    case kEmrDeleteObject:
      // Empties the slot but leaves the current state alone, so a pen or brush that is still
      // selected goes on drawing.
      if (gdi::TObject* slot = Object(r.U32(8))) *slot = std::monostate{};
      break;
    case kEmrCreatePen:
      Store(r.U32(8), gdi::MakePen(r.U32(12), r.I32(16), gdi::ColorRef(r.U32(24)), false));
      break;
    case kEmrExtCreatePen:
      Store(r.U32(8),
            gdi::MakePen(r.U32(28), r.U32(32), gdi::ColorRef(r.U32(40)), true, r.U32(36)));
      break;
    case kEmrCreateBrushIndirect:
      Store(r.U32(8), gdi::MakeBrush(r.U32(12), gdi::ColorRef(r.U32(16)), r.U32(20)));
      break;
    case kEmrCreateMonoBrush:
    case kEmrCreateDibPatternBrushPt: CreatePatternBrush(r); break;
    // The palette's colours are not read, but the slot is still filled, so it no longer holds
    // whatever was there before.
    case kEmrCreatePalette: Store(r.U32(8), gdi::TPaletteObject{}); break;
    case kEmrExtCreateFontIndirectW: CreateFont(r); break;

    case kEmrMoveToEx: dc_.MoveTo(PointL(r, 8)); break;
    case kEmrLineTo: dc_.LineTo(PointL(r, 8)); break;
    case kEmrRectangle: dc_.Rectangle(RectL(r, 8)); break;
    case kEmrEllipse: dc_.Ellipse(RectL(r, 8)); break;
    case kEmrRoundRect: dc_.RoundRect(RectL(r, 8), PointL(r, 24)); break;
    case kEmrArc: dc_.Arc(TArcKind::Arc, RectL(r, 8), PointL(r, 24), PointL(r, 32)); break;
    case kEmrArcTo: dc_.Arc(TArcKind::ArcTo, RectL(r, 8), PointL(r, 24), PointL(r, 32)); break;
    case kEmrChord: dc_.Arc(TArcKind::Chord, RectL(r, 8), PointL(r, 24), PointL(r, 32)); break;
    case kEmrPie: dc_.Arc(TArcKind::Pie, RectL(r, 8), PointL(r, 24), PointL(r, 32)); break;
    case kEmrAngleArc: dc_.AngleArc(PointL(r, 8), r.U32(16), r.F32(20), r.F32(24)); break;

    case kEmrBeginPath: dc_.BeginPath(); break;
    case kEmrEndPath: dc_.EndPath(); break;
    case kEmrAbortPath: dc_.AbortPath(); break;
    case kEmrCloseFigure: dc_.CloseFigure(); break;
    case kEmrFillPath: dc_.FillPath(); break;
    case kEmrStrokePath: dc_.StrokePath(); break;
    case kEmrStrokeAndFillPath: dc_.StrokeAndFillPath(); break;
    case kEmrSelectClipPath: dc_.SelectClipPath(r.I32(8)); break;

    case kEmrIntersectClipRect: dc_.IntersectClipRect(RectL(r, 8)); break;
    case kEmrExcludeClipRect: dc_.ExcludeClipRect(RectL(r, 8)); break;
    case kEmrOffsetClipRgn: dc_.OffsetClip(PointL(r, 8)); break;
    case kEmrExtSelectClipRgn: {
      std::uint32_t size = r.U32(8);
      int mode = r.I32(12);
      // A size of 0 stands for no region and reaches the device context as a null pointer,
      // together with the mode.
      auto region = size ? Region(r, 16, size) : std::nullopt;
      dc_.SelectClipRegion(region ? &*region : nullptr, mode, true);
      break;
    }
    case kEmrFillRgn: {
      auto region = Region(r, 32, r.U32(24));
      const gdi::TObject* object = Object(r.U32(28));
      // Outlives the block below because object, and then brush, may point into it.
      std::optional<gdi::TObject> stock;
      if (r.U32(28) & kStockFlag) {
        stock = gdi::StockObject(r.U32(28) & ~kStockFlag);
        object = stock ? &*stock : nullptr;
      }
      auto* brush = object ? std::get_if<gdi::TBrushObject>(object) : nullptr;
      // The brush from the record is used for this one fill, without becoming the selected brush.
      // kEmrPaintRgn below uses the selected one instead.
      if (region && brush) dc_.FillRegion(*region, *brush, true);
      break;
    }
    case kEmrPaintRgn: {
      auto region = Region(r, 28, r.U32(24));
      if (region) dc_.FillRegion(*region, s.brush, true);
      break;
    }

    case kEmrBitBlt:
    case kEmrStretchBlt:
    case kEmrAlphaBlend:
    case kEmrTransparentBlt: PlayBlt(type, r); break;
    case kEmrSetDiBitsToDevice:
    case kEmrStretchDiBits: PlayDibits(type, r); break;

    case kEmrExtTextOutA: PlayText(r, 36, false); break;
    case kEmrExtTextOutW: PlayText(r, 36, true); break;
    case kEmrSmallTextOut: PlaySmallText(r); break;
    case kEmrGradientFill: PlayGradient(r); break;
    case kEmrPolyTextOutA:
    case kEmrPolyTextOutW: {
      std::uint64_t strings = r.U32(36);
      // The table of 40-byte entries is checked as a whole before anything is drawn. Each string
      // is checked later by PlayText, so a bad one can follow others that are already drawn.
      r.Require(40, strings * 40);
      for (std::uint64_t i = 0; i < strings; ++i) {
        PlayText(r, 40 + i * 40, type == kEmrPolyTextOutW);
      }
      break;
    }
    default: break;  // records without a visible effect here, and unknown ones
  }
  return true;
}

}  // namespace

// Accepts the data if it begins with a header record of at least 88 bytes that fits inside it. The
// reads below stay within those 88 bytes.
std::optional<TEmfHeader> ReadEmfHeader(std::span<const std::uint8_t> data) {
  TRecordReader r(data);
  if (!r.Has(0, kHeaderSize)) return std::nullopt;
  std::uint32_t size = r.U32(4);
  if (r.U32(0) != kEmrHeader || size < kHeaderSize || size > data.size()) return std::nullopt;
  TEmfHeader header;
  header.frame = {r.I32(24), r.I32(28), r.I32(32), r.I32(36)};
  header.handles = r.U16(56);
  header.device_pixels = {double(r.I32(72)), double(r.I32(76))};
  header.device_millimetres = {double(r.I32(80)), double(r.I32(84))};
  // Without a usable reference device the frame is measured against the screen.
  if (!(header.device_pixels.x > 0 && header.device_pixels.y > 0 &&
        header.device_millimetres.x > 0 && header.device_millimetres.y > 0)) {
    TPointF ppmm = ScreenPixelsPerMillimetre();
    // The length of 1000 is arbitrary, as long as the pixels match it: PlayEmf uses the quotient,
    // which comes out as the screen's density. At 96 pixels per inch a frame 2540 units wide is
    // then 96 pixels.
    header.device_millimetres = {1000, 1000};
    header.device_pixels = {1000 * ppmm.x, 1000 * ppmm.y};
  }
  return header;
}

// Throws out of the loop when the canvas's budget is spent, as just TMalformedRecord is caught
// here.
void PlayEmf(std::span<const std::uint8_t> data, const TEmfHeader& header, TBudgetedCanvas& canvas,
             const TRect& dest) {
  // The frame, in reference-device pixels, is stretched over the destination.
  double ppmm_x = header.device_pixels.x / header.device_millimetres.x;
  double ppmm_y = header.device_pixels.y / header.device_millimetres.y;
  // Frame units are hundredths of a millimetre. With 2000 pixels over 500 mm there are 4 pixels
  // per millimetre, so a left edge of 1000 is 10 mm or 40 pixels.
  double left = header.frame.left / 100.0 * ppmm_x, top = header.frame.top / 100.0 * ppmm_y;
  // Converting before subtracting keeps extreme frame edges from overflowing an int.
  double width = (double(header.frame.right) - header.frame.left) / 100.0 * ppmm_x;
  double height = (double(header.frame.bottom) - header.frame.top) / 100.0 * ppmm_y;
  // Written as a negation so that NaN is turned away along with empty and reversed frames, before
  // the divisions below.
  if (!(width > 0 && height > 0)) return;
  TDeviceSetup setup;
  // The order matters: the frame's corner moves to the origin, is scaled there and then moves to
  // the destination. With left = 40, width = 200 and a destination 100 wide, device x = 140 lands
  // at (140 - 40) * 0.5 = 50 from dest.left.
  setup.device_to_canvas = TMatrix::Translation(-left, -top)
                               .Then(TMatrix::Scaling(dest.Width() / width, dest.Height() / height))
                               .Then(TMatrix::Translation(dest.left, dest.top));
  setup.area = {double(dest.left), double(dest.top), double(dest.right), double(dest.bottom)};
  setup.device_pixels = header.device_pixels;
  setup.device_millimetres = header.device_millimetres;
  TDeviceContext dc(canvas, setup);
  TEmfPlayback playback(dc, header.handles);
  std::size_t at = 0;
  // at cannot pass data.size(), because each size is checked against the rest, so the unsigned
  // subtraction does not wrap. The header is played as the first record and has no effect in Play.
  while (data.size() - at >= 8) {
    TRecordReader record(data.subspan(at));
    std::uint32_t type = record.U32(0), size = record.U32(4);
    // The lower bound also guarantees progress: a size of 0 would repeat the same record.
    if (size < 8 || size % 4 != 0 || size > data.size() - at) break;
    // Charged before the record is played, so a record that exceeds the budget does no work.
    canvas.SpendRecord(size);
    try {
      // The reader spans this record alone, so its offsets are relative to the record and cannot
      // reach into the next one.
      if (!playback.Play(type, TRecordReader(data.subspan(at, size)))) break;
    } catch (const TMalformedRecord&) {
      break;
    }
    at += size;
  }
}

}  // namespace dubrel
