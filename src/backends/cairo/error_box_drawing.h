// The error box's look: its layout from the text and its painting with cairo and Pango,
// apart from the window that shows it.
#pragma once

#include <string>

#include "backends/cairo/pango_handles.h"
#include "base/types.h"

typedef struct _cairo cairo_t;

namespace dubrel {

class TErrorBoxDrawing {
 public:
  // UTF-8 text; scale is the window system's factor over the 96-dpi design, and the text
  // is cut with an ellipsis where it would be taller than max_height screen pixels.
  TErrorBoxDrawing(const std::string& utf8_text, double scale, int max_height);

  TSize Size() const { return size_; }
  TRect OkButton() const;
  // Where the text is drawn, for tools that point at it.
  TRect TextArea() const;
  void Paint(cairo_t* c, bool ok_pressed) const;

 private:
  // A length of the box's design in screen pixels.
  int Px(int length) const;

  double scale_;
  TPangoPtr<PangoLayout> text_;
  TPangoPtr<PangoLayout> ok_label_;
  TSize text_size_;
  TSize size_;
};

}  // namespace dubrel
