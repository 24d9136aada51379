// Playback of Windows metafile records into a device context.
#include "graphics/metafile/wmf_player.h"

#include <vector>

#include "graphics/metafile/device_context.h"
#include "graphics/metafile/record_bitmaps.h"
#include "graphics/metafile/record_reader.h"

namespace dubrel {

namespace {

// Checks placeable metafiles and replays their records as calls on a device context. ReadWmfHeader
// validates the fixed headers and walks the record sizes; PlayWmf maps the bounding box onto the
// destination, cuts the data into records and hands them one by one to TWmfPlayback. Its Play
// switches on the function number to change the context's state, draw, or fill and empty slots of
// an object table. Record order matters, since later records name objects by slot and rely on
// state left by earlier ones.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kMetaHeaderSize = 18;
// 22 + 18 = 40, the byte offset of the first record.
constexpr std::size_t kRecordsStart = kPlaceableHeaderSize + kMetaHeaderSize;

enum : std::uint16_t {
  kMetaEof = 0x0000,
  kMetaSaveDc = 0x001E,
  kMetaRealizePalette = 0x0035,
  kMetaSetBkMode = 0x0102,
  kMetaSetMapMode = 0x0103,
  kMetaSetPolyFillMode = 0x0106,
  kMetaRestoreDc = 0x0127,
  kMetaPaintRegion = 0x012B,
  kMetaSelectClipRegion = 0x012C,
  kMetaSelectObject = 0x012D,
  kMetaSetTextAlign = 0x012E,
  kMetaDibCreatePatternBrush = 0x0142,
  kMetaDeleteObject = 0x01F0,
  kMetaCreatePatternBrush = 0x01F9,
  kMetaCreatePalette = 0x00F7,
  kMetaSetBkColor = 0x0201,
  kMetaSetTextColor = 0x0209,
  kMetaSetWindowOrg = 0x020B,
  kMetaSetWindowExt = 0x020C,
  kMetaOffsetWindowOrg = 0x020F,
  kMetaLineTo = 0x0213,
  kMetaMoveTo = 0x0214,
  kMetaOffsetClipRgn = 0x0220,
  kMetaFillRegion = 0x0228,
  kMetaCreatePenIndirect = 0x02FA,
  kMetaCreateFontIndirect = 0x02FB,
  kMetaCreateBrushIndirect = 0x02FC,
  kMetaPolygon = 0x0324,
  kMetaPolyline = 0x0325,
  kMetaScaleWindowExt = 0x0410,
  kMetaExcludeClipRect = 0x0415,
  kMetaIntersectClipRect = 0x0416,
  kMetaEllipse = 0x0418,
  kMetaRectangle = 0x041B,
  kMetaSetPixel = 0x041F,
  kMetaTextOut = 0x0521,
  kMetaPolyPolygon = 0x0538,
  kMetaRoundRect = 0x061C,
  kMetaPatBlt = 0x061D,
  kMetaCreateRegion = 0x06FF,
  kMetaArc = 0x0817,
  kMetaPie = 0x081A,
  kMetaChord = 0x0830,
  kMetaBitBlt = 0x0922,
  kMetaDibBitBlt = 0x0940,
  kMetaExtTextOut = 0x0A32,
  kMetaStretchBlt = 0x0B23,
  kMetaDibStretchBlt = 0x0B41,
  kMetaSetDibToDev = 0x0D33,
  kMetaStretchDib = 0x0F43,
};

// Holds what outlives a single record: the object table and the decoders. The device context is
// borrowed and must outlive this object. The table keeps the size given at construction, so
// pointers from Object stay valid while slots are refilled.
class TWmfPlayback {
 public:
  TWmfPlayback(TDeviceContext& dc, std::uint16_t objects) : dc_(dc), objects_(objects) {}

  // False at the end-of-file record.
  bool Play(std::uint16_t function, const TRecordReader& r);

 private:
  // The 16-bit parameters; records list coordinates backwards, y before x.
  static double P(const TRecordReader& r, std::uint64_t index) { return r.I16(6 + 2 * index); }
  // Needs a record of at least 6 bytes, or the unsigned subtraction wraps; PlayWmf stops at
  // shorter ones before calling Play.
  static std::uint64_t ParamCount(const TRecordReader& r) { return (r.Size() - 6) / 2; }
  static TPointF PointYX(const TRecordReader& r, std::uint64_t index) {
    return {P(r, index + 1), P(r, index)};
  }
  // Bottom, right, top, left from index on.
  static TRectF RectBackwards(const TRecordReader& r, std::uint64_t index) {
    return {P(r, index + 3), P(r, index + 2), P(r, index + 1), P(r, index)};
  }
  std::vector<TPointF> Points(const TRecordReader& r, std::uint64_t at, std::uint64_t count) const;

  // Null for an index past the table, so callers must test the result; a free slot still gives a
  // pointer, to a monostate.
  gdi::TObject* Object(std::uint64_t index) {
    return index < objects_.size() ? &objects_[std::size_t(index)] : nullptr;
  }
  void Create(gdi::TObject object);
  void Select(std::uint64_t index);
  gdi::TRegionObject ReadRegion(const TRecordReader& r) const;
  void CreateFont(const TRecordReader& r);
  void PlayText(const TRecordReader& r, bool extended);
  void PlayBitmap(std::uint16_t function, const TRecordReader& r);

  TDeviceContext& dc_;
  std::vector<gdi::TObject> objects_;
  TTextDecoder decoder_;
  TRecordBitmaps bitmaps_;
};

// Reads points stored x first, unlike the record parameters that PointYX handles. Here at is a
// byte offset, not a parameter index.
std::vector<TPointF> TWmfPlayback::Points(const TRecordReader& r, std::uint64_t at,
                                          std::uint64_t count) const {
  // Comes before the reserve, so that the record's own bytes must back the count before memory is
  // sized by it.
  r.Require(at, count * 4);
  std::vector<TPointF> points;
  points.reserve(std::size_t(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    points.push_back({double(r.I16(at + i * 4)), double(r.I16(at + i * 4 + 2))});
  }
  return points;
}

// New objects take the lowest free slot; with none free the object is not made, as the
// system fails to make it.
void TWmfPlayback::Create(gdi::TObject object) {
  // Searching from index 0 reproduces the numbering later records rely on: with slots 0 to 2 taken
  // and 1 deleted, the next object becomes 1. A create record that took no slot would shift the
  // objects after it.
  for (gdi::TObject& slot : objects_) {
    if (std::holds_alternative<std::monostate>(slot)) {
      slot = std::move(object);
      return;
    }
  }
}

// Copies the object into the state, so deleting or refilling its slot later leaves the selected
// pen, brush or font in effect. Free slots and palettes match no branch and change nothing.
void TWmfPlayback::Select(std::uint64_t index) {
  gdi::TObject* object = Object(index);
  if (!object) return;
  TDcState& s = dc_.State();
  if (auto* pen = std::get_if<gdi::TPenObject>(object)) s.pen = *pen;
  if (auto* brush = std::get_if<gdi::TBrushObject>(object)) s.brush = *brush;
  if (auto* font = std::get_if<gdi::TFontObject>(object)) s.font = *font;
  // A region is no drawing tool in the state: selecting one replaces the clip, just as
  // kMetaSelectClipRegion does.
  if (auto* region = std::get_if<gdi::TRegionObject>(object)) {
    dc_.SelectClipRegion(region, gdi::kRgnCopy, false);
  }
}

gdi::TRegionObject TWmfPlayback::ReadRegion(const TRecordReader& r) const {
  gdi::TRegionObject region;
  // Byte offset of the first scan; the fixed fields before it include the scan count at 16.
  constexpr std::uint64_t kScans = 28;
  if (!r.Has(6, kScans - 6)) {
    // Some writers store only the bounding rectangle, bottom first like other records.
    TRectF b = RectBackwards(r, 0);
    region.rects.push_back({int(b.left), int(b.top), int(b.right), int(b.bottom)});
    return region;
  }
  std::uint64_t scans = r.U16(16);
  std::uint64_t at = kScans;
  for (std::uint64_t i = 0; i < scans; ++i) {
    // Counts x coordinates, not spans: two make one left and right pair, hence the count / 2
    // below.
    std::uint64_t count = r.U16(at);
    int top = r.I16(at + 2), bottom = r.I16(at + 4);
    // Covers the pairs and the word that closes the scan, before the pairs are read.
    r.Require(at + 6, count / 2 * 4 + 2);
    for (std::uint64_t k = 0; k < count / 2; ++k) {
      TRect rect{r.I16(at + 6 + k * 4), top, r.I16(at + 8 + k * 4), bottom};
      if (!rect.IsEmpty()) region.rects.push_back(rect);
    }
    // Three words, the pairs and the closing word: a count of 4 means 2 pairs, so the next scan
    // starts 6 + 8 + 2 = 16 bytes on.
    at += 6 + count / 2 * 4 + 2;
  }
  return region;
}

void TWmfPlayback::CreateFont(const TRecordReader& r) {
  gdi::TFontObject font;
  font.height = r.I16(6);
  font.escapement = r.I16(10);
  font.weight = r.I16(14);
  font.italic = r.U8(16);
  font.underline = r.U8(17);
  font.strike_out = r.U8(18);
  font.charset = r.U8(19);
  std::vector<std::uint8_t> face;
  // The face name ends at a zero byte, after 32 bytes or at the end of the record, whichever comes
  // first; a record cut short after the name is accepted.
  for (std::uint64_t i = 0; i < 32 && r.Has(24 + i, 1) && r.U8(24 + i) != 0; ++i) {
    face.push_back(r.U8(24 + i));
  }
  // The name is in the font's own character set, so the charset has to be read before this.
  for (const TTextChar& c : decoder_.Decode(face, font.charset)) font.face += c.utf8;
  Create(font);
}

// The two record kinds order their fields differently: the extended one has the reference point
// first and optional advances after the string, the plain one has the point after the string.
void TWmfPlayback::PlayText(const TRecordReader& r, bool extended) {
  TTextOut text;
  std::uint64_t count;
  std::uint64_t string_at;
  if (extended) {
    text.reference = PointYX(r, 0);
    count = r.U16(10);
    text.options = r.U16(12);
    string_at = 14;
    // The rectangle is in the record only when one of these options is set, and moves the string
    // from 14 to 22. Its corners are stored left first, so RectBackwards does not fit.
    if (text.options & (gdi::kEtoOpaque | gdi::kEtoClipped)) {
      text.rect =
          TRectF{double(r.I16(14)), double(r.I16(16)), double(r.I16(18)), double(r.I16(20))};
      string_at = 22;
    }
  } else {
    count = r.U16(6);
    string_at = 8;
  }
  auto bytes = r.Bytes(string_at, count);
  // The string is padded to a whole word: 5 bytes at 14 take 6, so what follows starts at 20.
  std::uint64_t after = string_at + (count + 1) / 2 * 2;
  if (!extended) {
    text.reference = {double(r.I16(after + 2)), double(r.I16(after))};
  } else if (r.Has(after, count * 2)) {
    // One advance per string byte, not per decoded character; TextOut adds up those of a
    // multi-byte character through its units.
    for (std::uint64_t i = 0; i < count; ++i) text.unit_advances.push_back(r.I16(after + i * 2));
  }
  // Decoded with the font selected at this moment, so a font selection must have been played
  // before the text.
  text.chars = decoder_.Decode(bytes, dc_.State().font.charset);
  dc_.TextOut(text);
}

// Sorts out the bitmap records: those without a bitmap become pattern fills, those with a packed
// bitmap are decoded and drawn, the rest are skipped.
void TWmfPlayback::PlayBitmap(std::uint16_t function, const TRecordReader& r) {
  std::uint64_t params = ParamCount(r);
  // The records without a bitmap hold exactly the parameter words their function names.
  bool has_bitmap = r.Size() / 2 != std::uint64_t(function >> 8) + 3u;
  auto dest_at = [&](std::uint64_t index) { return PointYX(r, index); };
  if (!has_bitmap || function == kMetaBitBlt || function == kMetaStretchBlt) {
    // Six words are the least that hold the raster operation and the destination apart; fewer
    // would also let params - 4 reach into the operation or wrap.
    if (has_bitmap || params < 6) return;  // device-dependent bitmaps are not drawn
    // The destination is counted from the end, since the source fields before it differ in number:
    // with 9 parameters y, x are words 7 and 8, width 6 and height 5.
    TPointF at = dest_at(params - 2);
    TRectF dest{at.x, at.y, at.x + P(r, params - 3), at.y + P(r, params - 4)};
    dc_.PatBlt(dest, r.U32(6));
    return;
  }
  // This record has no raster operation; its first word is the colour usage, read further down.
  std::uint32_t rop = function == kMetaSetDibToDev ? gdi::kSrcCopy : r.U32(6);
  if (rop != gdi::kSrcCopy) return;  // see the enhanced player: no mixing operations
  std::uint32_t usage = 0;
  std::uint64_t dib_at;
  TRect source;
  bool counts_from_bottom = false;
  TRectF dest;
  switch (function) {
    // Eight parameter words put the bitmap at 6 + 16 = 22. Source and destination share one size,
    // words 5 and 4.
    case kMetaDibBitBlt: {
      dib_at = 22;
      TPointF at = dest_at(6);
      source = Bounds(int(P(r, 3)), int(P(r, 2)), int(P(r, 5)), int(P(r, 4)));
      dest = {at.x, at.y, at.x + P(r, 5), at.y + P(r, 4)};
      break;
    }
    // Words 2 and 3 are the source size and 6 and 7 the destination size, each height first.
    case kMetaDibStretchBlt: {
      dib_at = 26;
      TPointF at = dest_at(8);
      source = Bounds(int(P(r, 5)), int(P(r, 4)), int(P(r, 3)), int(P(r, 2)));
      dest = {at.x, at.y, at.x + P(r, 7), at.y + P(r, 6)};
      break;
    }
    // Like the previous case, but a usage word after the raster operation moves the later fields
    // up by one and the bitmap to 28.
    case kMetaStretchDib: {
      dib_at = 28;
      usage = r.U16(10);
      TPointF at = dest_at(9);
      source = Bounds(int(P(r, 6)), int(P(r, 5)), int(P(r, 4)), int(P(r, 3)));
      dest = {at.x, at.y, at.x + P(r, 8), at.y + P(r, 7)};
      counts_from_bottom = true;
      break;
    }
    default: {  // set bits to device: unstretched
      dib_at = 24;
      usage = r.U16(6);
      TPointF at = dest_at(7);
      source = Bounds(int(P(r, 4)), int(P(r, 3)), int(P(r, 6)), int(P(r, 5)));
      // Only the corner matters: DrawBitmapUnscaled takes no destination size.
      dest = {at.x, at.y, at.x, at.y};
      counts_from_bottom = true;
      break;
    }
  }
  auto bitmap = bitmaps_.DecodePacked(
      r.Bytes(dib_at, r.Size() - std::min<std::uint64_t>(dib_at, r.Size())), usage);
  if (!bitmap) return;
  // These records measure the source from the bottom row of a bottom-up bitmap. In an image 100
  // high, a source from 10 to 30 becomes rows 70 to 90 from the top.
  if (counts_from_bottom && bitmap->bottom_up) {
    int top = bitmap->image.Height() - source.bottom;
    source = Bounds(source.left, top, source.Width(), source.Height());
  }
  if (function == kMetaSetDibToDev) {
    dc_.DrawBitmapUnscaled(bitmap->image, source, {dest.left, dest.top});
  } else {
    dc_.DrawBitmap(bitmap->image, source, dest);
  }
}

// Parameters are read at fixed offsets from the record's start, with the last argument of the
// drawing call stored first. A record too short for its fields surfaces as TMalformedRecord, which
// PlayWmf catches.
bool TWmfPlayback::Play(std::uint16_t function, const TRecordReader& r) {
  TDcState& s = dc_.State();
  switch (function) {
    case kMetaEof: return false;
    case kMetaSetBkColor: s.background_color = gdi::ColorRef(r.U32(6)); break;
    case kMetaSetBkMode: s.background_mode = r.I16(6); break;
    case kMetaSetMapMode:
      // The placeable header fixes where the picture goes: only the choice between the two
      // free modes matters; the window still fills the picture.
      if (r.I16(6) == gdi::kMmIsotropic || r.I16(6) == gdi::kMmAnisotropic) {
        dc_.SetMapMode(r.I16(6));
      }
      break;
    case kMetaSetPolyFillMode: s.fill_mode = r.I16(6); break;
    case kMetaSetTextColor: s.text_color = gdi::ColorRef(r.U32(6)); break;
    case kMetaSetTextAlign: s.text_align = r.U16(6); break;
    case kMetaSetWindowOrg: dc_.SetWindowOrg(PointYX(r, 0)); break;
    case kMetaSetWindowExt: dc_.SetWindowExt(PointYX(r, 0)); break;
    case kMetaOffsetWindowOrg: dc_.OffsetWindowOrg(PointYX(r, 0)); break;
    // Stored with the y pair before the x pair, so passing the words in reverse puts x first.
    case kMetaScaleWindowExt: dc_.ScaleWindowExt(P(r, 3), P(r, 2), P(r, 1), P(r, 0)); break;
    case kMetaSaveDc: dc_.SaveState(); break;
    case kMetaRestoreDc: dc_.RestoreState(r.I16(6)); break;

    case kMetaMoveTo: dc_.MoveTo(PointYX(r, 0)); break;
    case kMetaLineTo: dc_.LineTo(PointYX(r, 0)); break;
    case kMetaRectangle: dc_.Rectangle(RectBackwards(r, 0)); break;
    case kMetaEllipse: dc_.Ellipse(RectBackwards(r, 0)); break;
    // The corner size comes first, so the rectangle starts at word 2.
    case kMetaRoundRect: dc_.RoundRect(RectBackwards(r, 2), PointYX(r, 0)); break;
    // Stored from the last argument back: end point in words 0 and 1, start point in 2 and 3, then
    // the rectangle.
    case kMetaArc: dc_.Arc(TArcKind::Arc, RectBackwards(r, 4), PointYX(r, 2), PointYX(r, 0)); break;
    case kMetaPie: dc_.Arc(TArcKind::Pie, RectBackwards(r, 4), PointYX(r, 2), PointYX(r, 0)); break;
    case kMetaChord:
      dc_.Arc(TArcKind::Chord, RectBackwards(r, 4), PointYX(r, 2), PointYX(r, 0));
      break;
    // The colour fills words 0 and 1, which puts the point at word 2.
    case kMetaSetPixel: dc_.SetPixel(PointYX(r, 2), gdi::ColorRef(r.U32(6))); break;
    case kMetaPolygon: dc_.Polygon(Points(r, 8, r.U16(6))); break;
    case kMetaPolyline: dc_.Polyline(Points(r, 8, r.U16(6))); break;
    case kMetaPolyPolygon: {
      std::uint64_t polys = r.U16(6);
      r.Require(8, polys * 2);
      std::vector<std::uint32_t> counts;
      // Kept in 64 bits: up to 65535 polygons of 65535 points, times 4 bytes in Points, would
      // overflow 32.
      std::uint64_t total = 0;
      for (std::uint64_t i = 0; i < polys; ++i) {
        counts.push_back(r.U16(8 + i * 2));
        total += counts.back();
      }
      // The points of the polygons follow the counts without gaps: with counts 3 and 4 they start
      // at 12 and number 7.
      dc_.PolyPolygon(Points(r, 8 + polys * 2, total), counts);
      break;
    }

    case kMetaCreatePenIndirect:
      Create(gdi::MakePen(r.U16(6), r.I16(8), gdi::ColorRef(r.U32(12)), false));
      break;
    case kMetaCreateBrushIndirect:
      Create(gdi::MakeBrush(r.U16(6), gdi::ColorRef(r.U32(8)), r.U16(12)));
      break;
    case kMetaDibCreatePatternBrush: {
      gdi::TBrushObject brush;
      // Stays a null brush when the bitmap cannot be decoded, but is still created, so that later
      // objects keep their slots.
      brush.kind = gdi::TBrushObject::Kind::Null;
      if (auto bitmap = bitmaps_.DecodePacked(
              r.Bytes(10, r.Size() - std::min<std::uint64_t>(10, r.Size())), r.U16(8))) {
        brush.kind = gdi::TBrushObject::Kind::Pattern;
        // Shared, so that selecting the brush copies a pointer and not the pixels.
        brush.pattern = std::make_shared<const TImageData>(std::move(bitmap->image));
      }
      Create(std::move(brush));
      break;
    }
    case kMetaCreatePatternBrush: {
      // Device-dependent pattern bitmaps are not decoded; the slot must still be taken.
      gdi::TBrushObject brush;
      brush.kind = gdi::TBrushObject::Kind::Null;
      Create(brush);
      break;
    }
    // Only holds the slot: Select has no use for a palette.
    case kMetaCreatePalette: Create(gdi::TPaletteObject{}); break;
    case kMetaCreateFontIndirect: CreateFont(r); break;
    case kMetaCreateRegion: Create(ReadRegion(r)); break;
    case kMetaSelectObject: Select(r.U16(6)); break;
    case kMetaDeleteObject:
      // Frees the slot for the next Create; a copy already selected into the state stays.
      if (gdi::TObject* slot = Object(r.U16(6))) *slot = std::monostate{};
      break;

    case kMetaSelectClipRegion: {
      // Index 0 with no region there is how the records say "no clip".
      gdi::TObject* object = Object(r.U16(6));
      // A slot holding another kind of object gives null too, and so counts as no region.
      auto* region = object ? std::get_if<gdi::TRegionObject>(object) : nullptr;
      dc_.SelectClipRegion(region, gdi::kRgnCopy, false);
      break;
    }
    case kMetaIntersectClipRect: dc_.IntersectClipRect(RectBackwards(r, 0)); break;
    case kMetaExcludeClipRect: dc_.ExcludeClipRect(RectBackwards(r, 0)); break;
    case kMetaOffsetClipRgn: dc_.OffsetClip(PointYX(r, 0)); break;
    case kMetaFillRegion: {
      gdi::TObject* region = Object(r.U16(6));
      gdi::TObject* brush = Object(r.U16(8));
      // Both slots must hold the right kind of object; otherwise the record is skipped and
      // playback goes on.
      if (region && brush && std::holds_alternative<gdi::TRegionObject>(*region) &&
          std::holds_alternative<gdi::TBrushObject>(*brush)) {
        dc_.FillRegion(std::get<gdi::TRegionObject>(*region), std::get<gdi::TBrushObject>(*brush),
                       false);
      }
      break;
    }
    case kMetaPaintRegion: {
      gdi::TObject* region = Object(r.U16(6));
      if (region && std::holds_alternative<gdi::TRegionObject>(*region)) {
        dc_.FillRegion(std::get<gdi::TRegionObject>(*region), s.brush, false);
      }
      break;
    }

    case kMetaTextOut: PlayText(r, false); break;
    case kMetaExtTextOut: PlayText(r, true); break;

    case kMetaPatBlt: {
      // The raster operation takes words 0 and 1, then come height, width, y and x.
      TPointF at = PointYX(r, 4);
      dc_.PatBlt({at.x, at.y, at.x + P(r, 3), at.y + P(r, 2)}, r.U32(6));
      break;
    }
    case kMetaBitBlt:
    case kMetaStretchBlt:
    case kMetaDibBitBlt:
    case kMetaDibStretchBlt:
    case kMetaStretchDib:
    case kMetaSetDibToDev: PlayBitmap(function, r); break;
    default: break;  // records without a visible effect here, and unknown ones
  }
  return true;
}

}  // namespace

std::optional<TWmfHeader> ReadWmfHeader(std::span<const std::uint8_t> data) {
  TRecordReader r(data);
  // Ensures both headers are present, so the fixed offsets read below, up to 33, are within the
  // data.
  if (!r.Has(0, kRecordsStart) || r.U32(0) != kPlaceableKey) return std::nullopt;
  // The exclusive or of the first ten words must equal the eleventh. With box 0, 0, 1000, 500,
  // 1440 units per inch and the other fields zero, that is 0x50AD.
  std::uint16_t checksum = 0;
  for (std::size_t i = 0; i < 10; ++i) checksum ^= r.U16(i * 2);
  if (checksum != r.U16(20)) return std::nullopt;
  TWmfHeader header;
  header.bounds = {r.I16(6), r.I16(8), r.I16(10), r.I16(12)};
  header.units_per_inch = r.U16(14);
  if (header.units_per_inch == 0) return std::nullopt;

  std::uint16_t type = r.U16(22), header_words = r.U16(24), version = r.U16(26);
  if ((type != 1 && type != 2) || header_words != kMetaHeaderSize / 2 ||
      (version != 0x0100 && version != 0x0300)) {
    return std::nullopt;
  }
  header.objects = r.U16(32);

  // Every record must lie within the file, up to the end-of-file record; a few bytes too
  // few for another record may trail.
  std::size_t at = kRecordsStart;
  while (data.size() - at >= 6) {
    // Sizes are in 16-bit words; widening before doubling keeps a large size from wrapping to a
    // small one.
    std::uint64_t size = std::uint64_t(r.U32(at)) * 2;
    // At least 6 bytes ensures that the function word exists and that the walk moves on; the upper
    // limit keeps data.size() - at from wrapping.
    if (size < 6 || size > data.size() - at) return std::nullopt;
    if (r.U16(at + 4) == kMetaEof) break;
    at += std::size_t(size);
  }
  return header;
}

void PlayWmf(std::span<const std::uint8_t> data, const TWmfHeader& header, TBudgetedCanvas& canvas,
             const TRect& dest) {
  TDeviceSetup setup;
  // Device coordinates start at the corner of dest, one unit to a canvas pixel.
  setup.device_to_canvas = TMatrix::Translation(dest.left, dest.top);
  setup.area = {double(dest.left), double(dest.top), double(dest.right), double(dest.bottom)};
  setup.device_pixels = {1, 1};
  setup.device_millimetres = {1, 1};
  TDeviceContext dc(canvas, setup);
  // Lets x and y scale independently, so the box fills dest whatever its proportions: a box 1000
  // wide on a dest 200 wide puts x = 500 from its left edge at pixel 100.
  dc.SetMapMode(gdi::kMmAnisotropic);
  dc.SetWindowOrg({double(header.bounds.left), double(header.bounds.top)});
  dc.SetWindowExt({double(header.bounds.right) - header.bounds.left,
                   double(header.bounds.bottom) - header.bounds.top});
  dc.SetViewportExt({double(dest.Width()), double(dest.Height())});
  TWmfPlayback playback(dc, header.objects);
  std::size_t at = kRecordsStart;
  while (data.size() - at >= 6) {
    std::uint64_t size = std::uint64_t(TRecordReader(data).U32(at)) * 2;
    if (size < 6 || size > data.size() - at) break;
    // Limits reads to this record, and makes the offsets used in Play count from its start.
    TRecordReader record(data.subspan(at, std::size_t(size)));
    // Outside the try block and charged before playing, so records that draw nothing also use up
    // the budget.
    canvas.SpendRecord(std::size_t(size));
    try {
      if (!playback.Play(record.U16(4), record)) break;
    } catch (const TMalformedRecord&) {
      break;
    }
    at += std::size_t(size);
  }
}

}  // namespace dubrel
