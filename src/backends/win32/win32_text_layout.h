// Fonts from the core's font descriptions, and the label and record text laid out by GDI.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "backends/win32/win32_api.h"
#include "base/font.h"
#include "platform/canvas.h"

namespace dubrel {

// The font's LOGFONTW: its height convention (negative the character height, positive the
// cell, 0 the mapper's choice), weight, styles, character set and pitch are GDI's own.
LOGFONTW LabelLogFont(const TFont& font);

// The label font as GDI made it, kept for the program's life: labels draw every paint. At a
// scale its height is the font's so many times over, the default one's cell for height 0.
HFONT LabelFont(const TFont& font, double scale = 1);

// A label's line as DrawTextW takes it: the "&" before the character to underline, every
// other "&" doubled, tabs expanded at GDI's own stops of eight average character widths.
class TGdiLabelLine {
 public:
  TGdiLabelLine(const TLabelText& text, const TFont& font, double scale = 1);

  // Width of the line and the font's cell height (TEXTMETRIC tmHeight).
  TSize Measure(HDC dc) const;
  void Draw(HDC dc, int x, int y, TColor color) const;

 private:
  static constexpr UINT kFormat = DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP | DT_LEFT | DT_TOP;
  std::wstring prefixed_;
  HFONT font_;
};

// Drawing records' text: a font of the given character height, turned by angle (radians,
// counter-clockwise) through the escapement.
class TGdiTextRun {
 public:
  TGdiTextRun(std::string_view text, const TTextFont& font, double angle);
  ~TGdiTextRun();
  TGdiTextRun(const TGdiTextRun&) = delete;
  TGdiTextRun& operator=(const TGdiTextRun&) = delete;

  TTextExtent Measure(HDC dc) const;
  void Draw(HDC dc, TPointF origin, TColor color) const;

 private:
  std::wstring wide_;
  HFONT font_;
};

// Measures label lines on the screen's device context, in the grid of a window drawn at the
// scale.
std::unique_ptr<ITextMeasurer> CreateGdiTextMeasurer(double scale = 1);

}  // namespace dubrel
