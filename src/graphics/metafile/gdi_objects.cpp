// Default, stock and record-made drawing objects.
#include "graphics/metafile/gdi_objects.h"

namespace dubrel::gdi {

// Builds the pens, brushes and fonts that playback draws with: the defaults of a device context,
// the stock objects, and those described by record fields. Each call returns a fresh value and
// there is no shared state. StockObject reuses DefaultFont for two of its entries. MakePen and
// MakeBrush replace styles they cannot honour with simpler or null ones, so they have no failure
// result.
TPenObject DefaultPen() { return {}; }

TBrushObject DefaultBrush() { return {}; }

TFontObject DefaultFont() {
  TFontObject font;
  font.face = "System";
  font.height = 16;
  font.weight = 700;
  font.device_units = true;
  return font;
}

std::optional<TObject> StockObject(std::uint32_t index) {
  auto solid = [](TColor color) {
    TBrushObject brush;
    brush.color = color;
    return TObject(brush);
  };
  auto pen = [](std::uint32_t style, TColor color) {
    TPenObject pen;
    pen.style = style;
    pen.color = color;
    return TObject(pen);
  };
  auto font = [](const char* face, int height, int weight) {
    TFontObject font;
    font.face = face;
    font.height = height;
    font.weight = weight;
    font.device_units = true;
    return TObject(font);
  };
  switch (index) {
    case 0: return solid(clWhite);
    case 1: return solid(RgbToColor(0xC0, 0xC0, 0xC0));
    case 2: return solid(RgbToColor(0x80, 0x80, 0x80));
    case 3: return solid(RgbToColor(0x40, 0x40, 0x40));
    case 4: return solid(clBlack);
    case 5: {
      TBrushObject brush;
      brush.kind = TBrushObject::Kind::Null;
      return TObject(brush);
    }
    case 6: return pen(kPsSolid, clWhite);
    case 7: return pen(kPsSolid, clBlack);
    case 8: return pen(kPsNull, clBlack);
    // Several stock indices share one substitute font, and the unassigned index 9 falls through to
    // the default.
    case 10:
    case 11:
    case 16: return font("Courier New", 16, 400);
    case 12:
    case 17: return font("MS Sans Serif", 13, 400);
    case 13:
    case 14: return TObject(DefaultFont());
    case 15: return TObject(TPaletteObject{});
    case 18: return solid(clWhite);  // DC brush: its colour is never recorded
    case 19: return pen(kPsSolid, clBlack);
    default: return std::nullopt;
  }
}

TPenObject MakePen(std::uint32_t style, double width, TColor color, bool extended,
                   std::uint32_t brush_style) {
  TPenObject pen;
  // kPsGeometric is removed here and lives on as cosmetic = false.
  pen.style = style & ~std::uint32_t(kPsGeometric);
  pen.color = color;
  std::uint32_t base = style & kPsStyleMask;
  // Unknown styles, and extended pens with a null brush, draw nothing.
  if (base > kPsAlternate || (extended && brush_style == kBsNull)) base = kPsNull;
  if (extended) {
    pen.cosmetic = !(style & kPsGeometric);
    pen.width = pen.cosmetic ? 0 : width;
  } else {
    // Zero and negative widths both become a cosmetic pen of width 0.
    pen.cosmetic = !(width > 0);
    pen.width = pen.cosmetic ? 0 : width;
    // Simple pens wider than one unit can only be solid.
    if (width > 1 && base >= kPsDash && base <= kPsDashDotDot) base = kPsSolid;
  }
  // Swaps in the adjusted base and keeps the cap and join bits: a simple pen of style 0x201 and
  // width 3 becomes 0x200.
  pen.style = (pen.style & ~std::uint32_t(kPsStyleMask)) | base;
  return pen;
}

TBrushObject MakeBrush(std::uint32_t style, TColor color, std::uint32_t hatch) {
  TBrushObject brush;
  brush.color = color;
  switch (style) {
    case kBsSolid: break;
    case kBsHatched:
      brush.kind = TBrushObject::Kind::Hatched;
      // An unknown hatch still paints: 7 becomes Cross.
      brush.hatch = hatch <= 5 ? THatch(hatch) : THatch::Cross;
      break;
    case kBsNull:
    default:  // pattern styles without their bitmap cannot paint
      brush.kind = TBrushObject::Kind::Null;
      break;
  }
  return brush;
}

}  // namespace dubrel::gdi
