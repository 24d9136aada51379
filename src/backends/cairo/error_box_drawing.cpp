// The error box laid out and painted: stop icon, wrapped text, one OK button.
#include "backends/cairo/error_box_drawing.h"

#include <cairo/cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "backends/cairo/cairo_color.h"
#include "backends/cairo/pango_text.h"

namespace dubrel {

namespace {

// Lays out an error box for a given scale and paints it. The constructor shapes both texts and
// fixes the box's size once. The button is then placed from the box's lower right corner, and the
// band, text and icon from the button, so what the queries report is where painting puts things.
// Painting runs from back to front, as later fills cover earlier ones.
constexpr const char* kFont = "Sans 9";
constexpr int kPadding = 16;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kMaxTextWidth = 400;
constexpr int kMinWidth = 200;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kBandPadding = 10;
// Room left on the screen around the box's text.
constexpr int kScreenMargin = 160;

// Colours of the box.
constexpr TColor kTextAreaColor = clWhite;
constexpr TColor kButtonBandColor = RgbToColor(0xF0, 0xF0, 0xF0);
constexpr TColor kTextColor = clBlack;
constexpr TColor kStopColor = RgbToColor(0xD9, 0x30, 0x25);
constexpr TColor kButtonColor = RgbToColor(0xE1, 0xE1, 0xE1);
constexpr TColor kButtonPressedColor = RgbToColor(0xCC, 0xE4, 0xF7);
constexpr TColor kDefaultButtonBorder = RgbToColor(0x00, 0x78, 0xD7);

TPangoPtr<PangoLayout> NewLayout(const std::string& utf8, double scale) {
  TPangoPtr<PangoLayout> layout(pango_layout_new(SharedPangoContext()));
  TPangoPtr<PangoFontDescription> font(pango_font_description_from_string(kFont));
  // The size is in Pango units, 1024 to the point, so little is lost in rounding: 9 points are
  // 9216, which at scale 1.5 become 13824, or 13.5 points.
  pango_font_description_set_size(
      font.get(), int(std::lround(pango_font_description_get_size(font.get()) * scale)));
  // The layout keeps a copy, so the description can be freed on return.
  pango_layout_set_font_description(layout.get(), font.get());
  pango_layout_set_text(layout.get(), utf8.data(), int(utf8.size()));
  return layout;
}

TSize PixelSize(PangoLayout* layout) {
  // The logical extents count full line heights, so centring does not shift with the shapes of the
  // letters as it would with ink extents.
  PangoRectangle logical{};
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  return {logical.width, logical.height};
}

}  // namespace

TErrorBoxDrawing::TErrorBoxDrawing(const std::string& utf8_text, double scale, int max_height)
    : scale_(scale), text_(NewLayout(utf8_text, scale)), ok_label_(NewLayout("OK", scale)) {
  // Width, wrapping and height limit must all be set before the text is measured, since they
  // decide its lines.
  pango_layout_set_width(text_.get(), Px(kMaxTextWidth) * PANGO_SCALE);
  pango_layout_set_wrap(text_.get(), PANGO_WRAP_WORD_CHAR);
  // A message of thousands of lines must not make a box taller than the screen.
  const int max_text_height = std::max(Px(kIconSize), max_height - Px(kScreenMargin));
  // Pango heeds this height only with an ellipsize mode set, as below. With max_height 1080 at
  // scale 1 the text may take 1080 - 160 = 920 pixels; on a very low screen it still gets the
  // icon's 32.
  pango_layout_set_height(text_.get(), max_text_height * PANGO_SCALE);
  pango_layout_set_ellipsize(text_.get(), PANGO_ELLIPSIZE_END);
  text_size_ = PixelSize(text_.get());

  const int content_height = std::max(Px(kIconSize), text_size_.height);
  // At scale 1 a text of 100 by 15 needs 32 + 32 + 12 + 100 = 176 pixels across, so the minimum of
  // 200 holds; the height is 32 + 32 + 20 + 26 = 110.
  size_.width =
      std::max(Px(kMinWidth), 2 * Px(kPadding) + Px(kIconSize) + Px(kIconGap) + text_size_.width);
  size_.height = 2 * Px(kPadding) + content_height + 2 * Px(kBandPadding) + Px(kButtonHeight);
}

// Each length is rounded on its own, so sums must be built from the same rounded pieces
// everywhere: at scale 1.25, 2 * Px(10) is 26 but Px(20) is 25.
int TErrorBoxDrawing::Px(int length) const { return int(std::lround(length * scale_)); }

TRect TErrorBoxDrawing::TextArea() const {
  const int band_top = OkButton().top - Px(kBandPadding);
  // Undoes the constructor's sum to get its content height back: in a box 110 high the button's
  // top is 74 and the band's 64, which leaves 64 - 32 = 32.
  const int content_height = band_top - 2 * Px(kPadding);
  return Bounds(Px(kPadding) + Px(kIconSize) + Px(kIconGap),
                Px(kPadding) + (content_height - text_size_.height) / 2, text_size_.width,
                text_size_.height);
}

TRect TErrorBoxDrawing::OkButton() const {
  return Bounds(size_.width - Px(kPadding) - Px(kButtonWidth),
                size_.height - Px(kBandPadding) - Px(kButtonHeight), Px(kButtonWidth),
                Px(kButtonHeight));
}

void TErrorBoxDrawing::Paint(cairo_t* c, bool ok_pressed) const {
  const TRect button = OkButton();
  const int band_top = button.top - Px(kBandPadding);
  SetSourceColor(c, kTextAreaColor);
  cairo_rectangle(c, 0, 0, size_.width, band_top);
  cairo_fill(c);
  SetSourceColor(c, kButtonBandColor);
  cairo_rectangle(c, 0, band_top, size_.width, size_.height - band_top);
  cairo_fill(c);

  // The stop icon: a red disc with a white cross.
  const int content_height = band_top - 2 * Px(kPadding);
  const double centre_x = Px(kPadding) + Px(kIconSize) / 2.0;
  // The spare height is halved in whole pixels and the radius added as a fraction, so the disc's
  // box starts on a pixel edge.
  const double centre_y = Px(kPadding) + (content_height - Px(kIconSize)) / 2 + Px(kIconSize) / 2.0;
  SetSourceColor(c, kStopColor);
  cairo_arc(c, centre_x, centre_y, Px(kIconSize) / 2.0, 0, 2 * M_PI);
  cairo_fill(c);
  SetSourceColor(c, clWhite);
  cairo_set_line_width(c, Px(3));
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  const double arm = Px(kIconSize) * 0.2;
  // Both strokes of the cross go into one path, and the single stroke call draws them together.
  cairo_move_to(c, centre_x - arm, centre_y - arm);
  cairo_line_to(c, centre_x + arm, centre_y + arm);
  cairo_move_to(c, centre_x + arm, centre_y - arm);
  cairo_line_to(c, centre_x - arm, centre_y + arm);
  cairo_stroke(c);

  SetSourceColor(c, kTextColor);
  // Must stay the same sum as in TextArea, which reports this place to callers.
  cairo_move_to(c, Px(kPadding) + Px(kIconSize) + Px(kIconGap),
                Px(kPadding) + (content_height - text_size_.height) / 2);
  pango_cairo_show_layout(c, text_.get());

  SetSourceColor(c, ok_pressed ? kButtonPressedColor : kButtonColor);
  cairo_rectangle(c, button.left, button.top, button.Width(), button.Height());
  cairo_fill(c);
  SetSourceColor(c, kDefaultButtonBorder);
  const double border = Px(1);
  cairo_set_line_width(c, border);
  // A stroke is centred on its path, so the path is drawn in by half the border: at scale 1 it
  // runs from 0.5 to 79.5 across, and the line fills just the button's outermost pixels.
  cairo_rectangle(c, button.left + border / 2, button.top + border / 2, button.Width() - border,
                  button.Height() - border);
  cairo_stroke(c);
  const TSize label = PixelSize(ok_label_.get());
  SetSourceColor(c, kTextColor);
  cairo_move_to(c, button.left + (button.Width() - label.width) / 2,
                button.top + (button.Height() - label.height) / 2);
  pango_cairo_show_layout(c, ok_label_.get());
}

}  // namespace dubrel
