// Label text laid out by Pango: one layout routine behind both measuring and drawing.
#pragma once

#include <memory>

#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/x11/pango_handles.h"

typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace dubrel {

// The one Pango context that all our text is laid out in: resolution ScreenPixelsPerInch(),
// integral metrics, a Latin language so that font metrics do not mix in a CJK fallback.
PangoContext* SharedPangoContext();

// One line of label text under the text rules: no wrapping, tab stops every eight average
// character widths, the mnemonic character underlined. Measuring and drawing both use it,
// so they always agree.
class TPangoLabelLine {
 public:
  TPangoLabelLine(const TLabelText& text, const TFont& font);

  // Width of the line (logical extents) and the font's cell height (ascent + descent).
  TSize Size() const { return size_; }
  // Draws the line with the top-left of its cell at (x, y), glyphs only.
  void Draw(cairo_t* cr, int x, int y, TColor color) const;

  PangoLayout* Layout() const { return layout_.get(); }

 private:
  TPangoPtr<PangoLayout> layout_;
  int ascent_ = 0;
  TSize size_;
};

std::unique_ptr<ITextMeasurer> CreatePangoTextMeasurer();

}  // namespace dubrel
