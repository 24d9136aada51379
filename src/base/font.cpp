// Font properties and the point-size arithmetic.
#include "base/font.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace dubrel {

// Keeps a font's properties behind setters that call OnChange only when a value really differs.
// Pixel height is the only stored measure; point sizes are converted to and from it by MulDiv at
// the current ScreenPixelsPerInch(). MulDiv adds half the divisor to the magnitude before dividing
// and restores the sign last, so -11 * 72 / 96 (-8.25) gives -8.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  std::int64_t product = std::int64_t(a) * b;
  std::int64_t half = std::llabs(c) / 2;
  bool negative = (product < 0) != (c < 0);
  std::int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
  // Like the classic one, a result that does not fit says so with -1.
  if (magnitude > std::numeric_limits<int>::max()) return -1;
  return int(negative ? -magnitude : magnitude);
}

// At 96 pixels per inch, 8 * 96 / 72 is 10.67, so the height becomes -11; Size() turns that back
// into 8.
TFont::TFont() : height_(-MulDiv(8, ScreenPixelsPerInch(), 72)) {}

void TFont::Changed() {
  if (OnChange) OnChange();
}

void TFont::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

int TFont::Size() const { return -MulDiv(height_, 72, ScreenPixelsPerInch()); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, ScreenPixelsPerInch(), 72)); }

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetCharset(TFontCharset charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  Changed();
}

void TFont::Assign(const TFont& source) {
  if (&source == this) return;
  // Compared before the copying below, after which nothing would differ.
  bool differs = name_ != source.name_ || height_ != source.height_ || color_ != source.color_ ||
                 style_ != source.style_ || charset_ != source.charset_ || pitch_ != source.pitch_;
  name_ = source.name_;
  height_ = source.height_;
  color_ = source.color_;
  style_ = source.style_;
  charset_ = source.charset_;
  pitch_ = source.pitch_;
  // Notified last, so the handler sees the whole new font; OnChange itself is not copied.
  if (differs) Changed();
}

}  // namespace dubrel
