// Text laid out by Pango: one layout routine behind both measuring and drawing labels, and
// the text of drawing records.
#pragma once

#include <memory>
#include <string_view>

#include "backends/cairo/pango_handles.h"
#include "base/font.h"
#include "platform/canvas.h"

typedef struct _cairo cairo_t;

namespace dubrel {

// How glyphs are hinted and smoothed, for measuring and drawing alike. The defaults are
// what an X server's surfaces use when its resources say nothing; a window system's backend
// sets what its resources ask for.
struct TTextRendering {
  enum class Hinting { Off, Slight, Medium, Full };
  enum class Smoothing { Off, Gray, Subpixel };
  enum class SubpixelOrder { Rgb, Bgr, Vrgb, Vbgr };
  Hinting hinting = Hinting::Full;
  Smoothing smoothing = Smoothing::Gray;
  SubpixelOrder order = SubpixelOrder::Rgb;
  friend bool operator==(const TTextRendering&, const TTextRendering&) = default;
};

// Takes effect for text laid out from then on; set it before the first.
void SetTextRendering(const TTextRendering& rendering);

// The Pango context that all our text is laid out in: resolution ScreenPixelsPerInch(),
// integral (hinted) metrics, the text rendering set, our font aliases loaded. Owned by the
// program.
PangoContext* SharedPangoContext();

// One line of label text under the text rules: no wrapping, tab stops every eight average
// character widths, the mnemonic character underlined. Measuring and drawing both use it,
// so they always agree.
class TPangoLabelLine {
 public:
  // scale lays the line out that much larger, as a screen of more pixels per inch shows it;
  // sizes and places are then in its pixels.
  TPangoLabelLine(const TLabelText& text, const TFont& font, double scale = 1);

  // Width of the line (logical extents) and the font's cell height (ascent + descent).
  TSize Size() const { return size_; }
  // Each character's box, left to right in the text's order, in the line's pixels.
  std::vector<TRect> CharacterBoxes() const;
  // Draws the line with the top-left of its cell at (x, y), glyphs only.
  void Draw(cairo_t* cr, int x, int y, TColor color) const;

  PangoLayout* Layout() const { return layout_.get(); }

 private:
  TPangoPtr<PangoLayout> layout_;
  int ascent_ = 0;
  TSize size_;
  TRect underline_;  // relative to the top-left of the cell; empty for none
};

// The line for this text and font at this scale, laid out the first time it is asked for
// and kept: a label measured before its window is shown is then drawn from that layout.
// Valid until the next call.
const TPangoLabelLine& KeptLabelLine(const TLabelText& text, const TFont& font, double scale = 1);

// One line of a drawing record's text, placed by the start of its baseline.
class TPangoTextRun {
 public:
  TPangoTextRun(std::string_view utf8, const TTextFont& font);

  TTextExtent Extent() const { return extent_; }
  // Rotated counter-clockwise by angle (radians) about the origin.
  void Draw(cairo_t* cr, TPointF origin, double angle, TColor color) const;

 private:
  TPangoPtr<PangoLayout> layout_;
  TTextExtent extent_;
};

// Sizes on the grid of label lines drawn scale times larger.
std::unique_ptr<ITextMeasurer> CreatePangoTextMeasurer(double scale = 1);

}  // namespace dubrel
