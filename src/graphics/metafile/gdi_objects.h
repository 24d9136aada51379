// The pens, brushes, fonts and regions that metafile records create and select.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/image.h"
#include "platform/canvas.h"

namespace dubrel::gdi {

// Pen styles (low four bits) and the geometric pen's end caps and joins.
enum : std::uint32_t {
  kPsSolid = 0,
  kPsDash = 1,
  kPsDot = 2,
  kPsDashDot = 3,
  kPsDashDotDot = 4,
  kPsNull = 5,
  kPsInsideFrame = 6,
  kPsUserStyle = 7,
  kPsAlternate = 8,
  kPsStyleMask = 0xF,
  kPsEndCapSquare = 0x100,
  kPsEndCapFlat = 0x200,
  kPsEndCapMask = 0xF00,
  kPsJoinBevel = 0x1000,
  kPsJoinMiter = 0x2000,
  kPsJoinMask = 0xF000,
  kPsGeometric = 0x10000,
};

enum : std::uint32_t {
  kBsSolid = 0,
  kBsNull = 1,
  kBsHatched = 2,
  kBsPattern = 3,
  kBsDibPattern = 5,
  kBsDibPatternPt = 6,
};

enum : int { kTransparent = 1, kOpaque = 2 };
enum : int { kAlternate = 1, kWinding = 2 };
enum : int { kRgnAnd = 1, kRgnOr = 2, kRgnXor = 3, kRgnDiff = 4, kRgnCopy = 5 };

enum : int {
  kMmText = 1,
  kMmLoMetric = 2,
  kMmHiMetric = 3,
  kMmLoEnglish = 4,
  kMmHiEnglish = 5,
  kMmTwips = 6,
  kMmIsotropic = 7,
  kMmAnisotropic = 8,
};

enum : unsigned {
  kTaUpdateCp = 1,
  kTaRight = 2,
  kTaCenter = 6,
  kTaHorizontalMask = 6,
  kTaBottom = 8,
  kTaBaseline = 24,
  kTaVerticalMask = 24,
};

enum : unsigned { kEtoOpaque = 2, kEtoClipped = 4, kEtoGlyphIndex = 0x10, kEtoPdy = 0x2000 };

enum : std::uint8_t {
  kAnsiCharset = 0,
  kDefaultCharset = 1,
  kSymbolCharset = 2,
  kOemCharset = 255,
};

// Raster operations that the canvas can carry out.
enum : std::uint32_t {
  kSrcCopy = 0x00CC0020,
  kPatCopy = 0x00F00021,
  kBlackness = 0x00000042,
  kWhiteness = 0x00FF0062,
};

// A colour reference: RGB in the low three bytes; palette flags in the high byte are dropped.
inline TColor ColorRef(std::uint32_t value) { return value & 0xFFFFFF; }

struct TPenObject {
  std::uint32_t style = kPsSolid;  // the style bits without kPsGeometric
  double width = 0;                // logical units; 0 draws one pixel wide
  bool cosmetic = true;            // one pixel wide whatever the mapping
  TColor color = clBlack;
};

struct TBrushObject {
  enum class Kind { Null, Solid, Hatched, Pattern };
  Kind kind = Kind::Solid;
  TColor color = clWhite;
  THatch hatch = THatch::Horizontal;
  std::shared_ptr<const TImageData> pattern;
};

struct TFontObject {
  std::string face;    // UTF-8
  int height = 0;      // logical units: negative the character height, positive the cell height
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  std::uint8_t charset = kDefaultCharset;
  bool device_units = false;  // the device's own font: its height is in pixels
};

// Rectangles without overlaps; device units in enhanced metafiles, logical ones in WMF.
struct TRegionObject {
  std::vector<TRect> rects;
};

struct TPaletteObject {};

using TObject = std::variant<std::monostate, TPenObject, TBrushObject, TFontObject, TRegionObject,
                             TPaletteObject>;

// The objects a device context starts with.
TPenObject DefaultPen();
TBrushObject DefaultBrush();
TFontObject DefaultFont();

// The system's stock objects by index (white brush 0 through DC pen 19); none for others.
std::optional<TObject> StockObject(std::uint32_t index);

// A pen from its style bits, width, colour and, for extended pens, the brush style
// that strokes it.
TPenObject MakePen(std::uint32_t style, double width, TColor color, bool extended,
                   std::uint32_t brush_style = kBsSolid);
// A brush from its style, colour and hatch; pattern brushes come from their bitmaps.
TBrushObject MakeBrush(std::uint32_t style, TColor color, std::uint32_t hatch);

}  // namespace dubrel::gdi
