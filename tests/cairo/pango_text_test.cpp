// Label text and record text through Pango: font rules, aliases, tabs, mnemonic, placement.
#include "backends/cairo/pango_text.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <climits>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "backends/cairo/cairo_canvas.h"
#include "backends/cairo/cairo_handles.h"

namespace dubrel {
namespace {

// Where something was painted: the bounding box of the pixels that are not transparent.
TRect InkBox(const TImageData& pixels) {
  // Starts inside out, with left and top at the far edges and right and bottom at 0, so the first
  // painted pixel sets all four sides. A single pixel at (3, 4) gives {3, 4, 4, 5}, as right and
  // bottom are exclusive.
  TRect box{pixels.Width(), pixels.Height(), 0, 0};
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      // Zero means no alpha as well as no colour. Opaque black text has alpha, so it counts as
      // ink.
      if (pixels.Pixel(x, y) == 0) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  }
  // With no ink the box is still inside out; it is turned into the zero rectangle.
  return box.IsEmpty() ? TRect{} : box;
}

// The pixels where two drawings differ.
TRect DifferenceBox(const TImageData& a, const TImageData& b) {
  // Both images must have the same size, because the loops follow the first one. The box grows as
  // in InkBox, and equal images give the zero rectangle.
  TRect box{a.Width(), a.Height(), 0, 0};
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) == b.Pixel(x, y)) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  }
  return box.IsEmpty() ? TRect{} : box;
}

// Leaving out the style sets it to 0, so a call also clears whatever an earlier call on the same
// font had set.
void SetFont(TFont& font, const std::string& name, int height, TFontStyles style = 0) {
  font.SetName(name);
  font.SetHeight(height);
  font.SetStyle(style);
}

// Draws on a fresh canvas, so two results differ only through the arguments. At 220 by 60 it has
// room for the short texts used here.
TImageData DrawLabel(const TLabelText& text, const TFont& font, int x, int y) {
  auto canvas = CreateImageCanvas(220, 60);
  canvas->DrawLabelText(x, y, text, font, clBlack);
  return canvas->Pixels();
}

// Lays the text out as a label and reports the family of the font Pango really chose for the first
// run, which need not be the face asked for. An empty string means that the line has no runs.
std::string ResolvedFamily(const std::string& text, const std::string& face) {
  TFont font;
  SetFont(font, face, -16);
  TPangoLabelLine line({text, -1}, font);
  PangoLayoutLine* layout_line = pango_layout_get_line_readonly(line.Layout(), 0);
  if (!layout_line->runs) return {};
  auto* run = static_cast<PangoGlyphItem*>(layout_line->runs->data);
  TPangoPtr<PangoFontDescription> description(pango_font_describe(run->item->analysis.font));
  // The family name belongs to the description. The returned string is built from it before the
  // description is released.
  return pango_font_description_get_family(description.get());
}

// Googletest builds a new fixture object for each test, so a measurer isn't shared between tests.
class LabelText : public ::testing::Test {
 protected:
  TSize Measure(const std::string& text, const TFont& font) {
    return measurer_->MeasureLabelText({text, -1}, font);
  }

  std::unique_ptr<ITextMeasurer> measurer_ = CreatePangoTextMeasurer();
};

// At an em of 16 pixels the cell of DejaVu Sans is 19 high, so -16 and 19 give the same cell. The
// other positive heights must come back unchanged.
TEST_F(LabelText, CellHeightFollowsTheHeightRule) {
  struct Case {
    int height;
    int cell;
  };
  TFont font;
  // A negative height is the em, a positive one the cell.
  for (Case c : {Case{-16, 19}, Case{19, 19}, Case{13, 13}, Case{25, 25}, Case{40, 40}}) {
    SetFont(font, "DejaVu Sans", c.height);
    EXPECT_EQ(Measure("Hg", font).height, c.cell) << "height " << c.height;
  }
  // Height 0 is the default size, 8 points at 96 pixels per inch.
  SetFont(font, "DejaVu Sans", 0);
  // 8 points at 96 pixels per inch are 10.67 pixels, which rounds to an em of 11. Width and height
  // are both compared with those of -11.
  TSize default_size = Measure("Hello", font);
  SetFont(font, "DejaVu Sans", -11);
  EXPECT_EQ(default_size, Measure("Hello", font));
}

TEST_F(LabelText, CellIsTheFontsWhateverTheCharacters) {
  // A CJK character comes from a fallback font with a taller line; the cell stays the
  // named font's.
  TFont font;
  SetFont(font, "DejaVu Sans", -16);
  EXPECT_EQ(Measure("汉字", font).height, 19);
  // An empty text has no width but keeps the full cell height.
  EXPECT_EQ(Measure("", font), (TSize{0, 19}));
}

// Bold has wider glyphs, while underline and strikeout are lines drawn over the same glyphs and
// must not change the width.
TEST_F(LabelText, StylesChangeTheMeasure) {
  TFont font;
  SetFont(font, "DejaVu Sans", -16);
  int regular = Measure("Hello", font).width;
  SetFont(font, "DejaVu Sans", -16, fsBold);
  EXPECT_GT(Measure("Hello", font).width, regular);
  SetFont(font, "DejaVu Sans", -16, fsUnderline | fsStrikeOut);
  EXPECT_EQ(Measure("Hello", font).width, regular);
}

// Works the tab stop out from Pango's metrics for the same font at 16 pixels, then checks that
// tabs move to multiples of it.
TEST_F(LabelText, TabsStopEveryEightAverageCharacterWidths) {
  TFont font;
  SetFont(font, "DejaVu Sans", -16);
  TPangoPtr<PangoFontDescription> description(pango_font_description_from_string("DejaVu Sans"));
  pango_font_description_set_absolute_size(description.get(), 16 * PANGO_SCALE);
  TPangoPtr<PangoFont> loaded(pango_context_load_font(SharedPangoContext(), description.get()));
  TPangoPtr<PangoFontMetrics> metrics(pango_font_get_metrics(loaded.get(), nullptr));
  // The average width is rounded to whole pixels before it is multiplied. With a width of 9.6
  // pixels the stop would be 80, whereas rounding afterwards would give 77.
  int stop = 8 * PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(metrics.get()));
  int x = Measure("x", font).width;
  EXPECT_EQ(Measure("\t", font).width, stop);
  EXPECT_EQ(Measure("\tx", font).width, stop + x);
  // The first x is narrower than a stop, so the tab ends at the same place as with no text ahead
  // of it.
  EXPECT_EQ(Measure("x\tx", font).width, stop + x);
  EXPECT_EQ(Measure("\t\tx", font).width, 2 * stop + x);
  EXPECT_NE(stop, 8 * Measure(" ", font).width);  // not Pango's own stops
}

// The sample text has to suit the face: a character that the chosen font lacks would come from a
// fallback font, and the family reported would be the fallback's. Hence Chinese text for the
// Chinese faces and Latin text for the others.
TEST(FontAliases, WindowsFacesResolveToInstalledFonts) {
  struct Case {
    std::string face;
    std::string text;
    std::string family;
  };
  const Case cases[] = {
      {"MS Sans Serif", "Setup", "DejaVu Sans"},
      {"Tahoma", "Setup", "DejaVu Sans"},
      {"Arial", "Setup", "Liberation Sans"},
      {"Times New Roman", "Setup", "Liberation Serif"},
      {"MS Serif", "Setup", "Liberation Serif"},
      {"Courier New", "Setup", "Liberation Mono"},
      {"楷体_GB2312", "安装", "AR PL UKai CN"},
      {"\xBF\xAC\xCC\xE5_GB2312", "安装", "AR PL UKai CN"},  // the same name in GB18030
      {"KaiTi", "安装", "AR PL UKai CN"},
      {"宋体", "安装", "AR PL UMing CN"},
      {"NSimSun", "安装", "AR PL UMing CN"},
      {"黑体", "安装", "WenQuanYi Zen Hei"},
      {"Microsoft YaHei", "安装", "WenQuanYi Zen Hei"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvedFamily(c.text, c.face), c.family) << c.face;
}

// Drawing at (5, 7) instead of the corner leaves room for ink that strays left of the cell or
// above it to show up. The last case mixes in characters from a fallback font, which must fit the
// named font's cell as well.
TEST(LabelDrawing, InkLiesWithinTheMeasuredCell) {
  auto measurer = CreatePangoTextMeasurer();
  struct Case {
    std::string face;
    std::string text;
  };
  for (Case c : {Case{"DejaVu Sans", "Hgjy|ÅÉ"}, Case{"楷体_GB2312", "安装引导"},
                 Case{"DejaVu Sans", "汉字 Hg"}}) {
    TFont font;
    SetFont(font, c.face, -16);
    TSize size = measurer->MeasureLabelText({c.text, -1}, font);
    TRect ink = InkBox(DrawLabel({c.text, -1}, font, 5, 7));
    ASSERT_FALSE(ink.IsEmpty()) << c.text;
    TRect cell = Bounds(5, 7, size.width, size.height);
    // The intersection equals the ink only if no part of the ink lies outside the cell.
    EXPECT_EQ(ink.Intersection(cell), ink) << c.text;
    EXPECT_LE(ink.left, 7) << c.text;                // starts at the left edge
    EXPECT_GE(ink.right, cell.right - 3) << c.text;  // and runs to the measured width
  }
}

// A surface whose font options differ from the measuring font's makes cairo build a second
// font, and load every glyph drawn once more.
TEST(LabelDrawing, DrawsWithTheFontItWasMeasuredWith) {
  TFont font;
  SetFont(font, "DejaVu Sans", -16);
  TPangoLabelLine line({"Hg", -1}, font);
  PangoLayoutLine* layout_line = pango_layout_get_line_readonly(line.Layout(), 0);
  ASSERT_TRUE(layout_line->runs);
  PangoFont* measured = static_cast<PangoGlyphItem*>(layout_line->runs->data)->item->analysis.font;
  cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(measured));
  // Nothing is drawn on this surface; it is there for the font options it brings along.
  TCairoPtr<cairo_surface_t> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
  TCairoPtr<cairo_t> cr(cairo_create(surface.get()));
  cairo_set_scaled_font(cr.get(), scaled);
  // Compares pointers: an equal-looking font built anew would still fail.
  EXPECT_EQ(cairo_get_scaled_font(cr.get()), scaled);
}

// Reads the hint style from the scaled font behind the line's first run. A line with no runs gives
// the default style, which matches neither value expected below, so it can't pass by accident.
cairo_hint_style_t FirstRunHinting(const TPangoLabelLine& line) {
  PangoLayoutLine* layout_line = pango_layout_get_line_readonly(line.Layout(), 0);
  if (!layout_line->runs) return CAIRO_HINT_STYLE_DEFAULT;
  PangoFont* font = static_cast<PangoGlyphItem*>(layout_line->runs->data)->item->analysis.font;
  std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> options(
      cairo_font_options_create(), cairo_font_options_destroy);
  // Copies the font's options into the object created above.
  cairo_scaled_font_get_font_options(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)),
                                     options.get());
  return cairo_font_options_get_hint_style(options.get());
}

// A line is laid out once and drawn from that layout, at each scale its own, and again
// once the text rendering changes.
TEST(LabelDrawing, KeptLinesFollowTheScaleAndTheRendering) {
  TFont font;
  SetFont(font, "DejaVu Sans", -16);
  const TLabelText text{"Hg", -1};
  const int grid_width = KeptLabelLine(text, font).Size().width;
  PangoLayout* doubled = KeptLabelLine(text, font, 2).Layout();
  // The same text, font and scale must return the layout already made, not an equal one.
  EXPECT_EQ(KeptLabelLine(text, font, 2).Layout(), doubled);
  EXPECT_GE(KeptLabelLine(text, font, 2).Size().width, 2 * grid_width - 2);

  TTextRendering unhinted;
  unhinted.hinting = TTextRendering::Hinting::Off;
  SetTextRendering(unhinted);
  // Text, font and scale are those of the line kept above, so reusing that line would show its old
  // hinting here.
  EXPECT_EQ(FirstRunHinting(KeptLabelLine(text, font, 2)), CAIRO_HINT_STYLE_NONE);
  // Puts the default rendering back, which also keeps the changed setting from reaching later
  // tests.
  SetTextRendering({});
  EXPECT_EQ(FirstRunHinting(KeptLabelLine(text, font, 2)), CAIRO_HINT_STYLE_FULL);
}

// Draws each text twice, with and without the mnemonic, so that the difference between the images
// is the underline alone.
TEST(LabelDrawing, MnemonicUnderlinesOnlyItsCharacter) {
  auto measurer = CreatePangoTextMeasurer();
  struct Case {
    std::string face;
    std::string text;
    // Counts bytes of the text as passed in, before it is converted. In the GB18030 case each
    // character takes two bytes, so 2 is the second character.
    int underline_at;
    std::string before;  // the text ahead of the underlined character, as UTF-8
  };
  const Case cases[] = {
      {"DejaVu Sans", "ABC", 1, "A"},
      {"DejaVu Sans", "Tab\tX", 4, "Tab\t"},
      {"楷体_GB2312", "\xBA\xBA\xD7\xD6", 2, "汉"},  // GB18030 text, byte offset into it
  };
  for (const Case& c : cases) {
    TFont font;
    SetFont(font, c.face, -16);
    TImageData plain = DrawLabel({c.text, -1}, font, 5, 7);
    TImageData marked = DrawLabel({c.text, c.underline_at}, font, 5, 7);
    TRect changed = DifferenceBox(plain, marked);
    // With no difference at all the limits below would be checked against a zero rectangle.
    ASSERT_FALSE(changed.IsEmpty()) << c.text;
    // The text is drawn at x = 5, so the marked character begins 5 pixels plus the width of the
    // text before it from the left edge.
    int start = 5 + measurer->MeasureLabelText({c.before, -1}, font).width;
    int end = 5 + measurer->MeasureLabelText({c.text, -1}, font).width;
    EXPECT_GE(changed.left, start) << c.text;
    EXPECT_LE(changed.right, end) << c.text;
    TSize cell = measurer->MeasureLabelText({c.text, -1}, font);
    // For a cell 19 high drawn at y = 7, the underline must lie in rows 21 to 25.
    EXPECT_GE(changed.top, 7 + cell.height - 5) << c.text;  // below the baseline
    EXPECT_LE(changed.bottom, 7 + cell.height) << c.text;
  }
}

// A shadow depth of 2147483647 puts the shadow pass at the end of the int range, where
// coordinates wrapped onto the surface (and the sums overflowed).
TEST(LabelDrawing, AtTheEndsOfTheCoordinateRangeDrawsNothing) {
  TFont font;
  // The underline style and the mnemonic at B take the line drawing to the ends of the range along
  // with the glyphs.
  SetFont(font, "DejaVu Sans", -16, fsUnderline);
  for (int at : {INT_MAX, INT_MIN}) {
    EXPECT_TRUE(InkBox(DrawLabel({"A&B", 2}, font, at, at)).IsEmpty()) << at;
    // Here x is on the surface, so the vertical position alone has to keep the ink away.
    EXPECT_TRUE(InkBox(DrawLabel({"A&B", 2}, font, 5, at)).IsEmpty()) << at;
  }
}

// The underline style leaves the glyphs where they are, so the images differ just by the line.
TEST(LabelDrawing, UnderlineStyleUnderlinesTheWholeLine) {
  TFont font;
  SetFont(font, "DejaVu Sans", -16);
  TImageData plain = DrawLabel({"ABC", -1}, font, 5, 7);
  SetFont(font, "DejaVu Sans", -16, fsUnderline);
  TImageData underlined = DrawLabel({"ABC", -1}, font, 5, 7);
  TRect changed = DifferenceBox(plain, underlined);
  int width = CreatePangoTextMeasurer()->MeasureLabelText({"ABC", -1}, font).width;
  // One pixel of tolerance at either end of the text, which starts at x = 5.
  EXPECT_LE(changed.left, 6);
  EXPECT_GE(changed.right, 5 + width - 1);
  // The baseline is 15 pixels below the top of the cell at this size, so the line starts at row 22
  // or lower.
  EXPECT_GE(changed.top, 7 + 15);
}

// Ascent and descent are given apart here, and 15 and 4 add up to the 19 of the label cell for the
// same em.
TEST(RecordText, MeasuresFromTheBaseline) {
  auto canvas = CreateImageCanvas(10, 10);
  TTextFont font{"DejaVu Sans", 16};
  TTextExtent extent = canvas->MeasureText("HHHH", font);
  EXPECT_EQ(extent.ascent, 15);
  EXPECT_EQ(extent.descent, 4);
  EXPECT_GT(extent.width, 30);
  font.weight = 700;
  EXPECT_GT(canvas->MeasureText("HHHH", font).width, extent.width);
}

// The point passed to DrawText is the left end of the baseline, not the top left corner as for
// labels, and the angle is in radians.
TEST(RecordText, DrawsOnTheBaselineAndTurnsCounterClockwise) {
  TTextFont font{"DejaVu Sans", 16};
  auto canvas = CreateImageCanvas(120, 120);
  double width = canvas->MeasureText("HHHH", font).width;
  canvas->DrawText({30, 60}, 0, "HHHH", font, clBlack);
  TRect flat = InkBox(canvas->Pixels());
  EXPECT_GE(flat.left, 30);
  EXPECT_LE(flat.right, 30 + int(std::ceil(width)));
  // The bottom is exclusive, so the last row of ink is 59, just above the baseline.
  EXPECT_EQ(flat.bottom, 60);  // H stands on the baseline
  EXPECT_LE(60 - flat.top, 15);

  auto turned_canvas = CreateImageCanvas(120, 120);
  turned_canvas->DrawText({60, 100}, std::numbers::pi / 2, "HHHH", font, clBlack);
  TRect turned = InkBox(turned_canvas->Pixels());
  EXPECT_EQ(turned.right, 60);  // the baseline is now a vertical line, text reading upward
  // Turned by a quarter, the text's width is now its height: it starts at y = 100 and extends
  // upward by at most that width.
  EXPECT_GE(turned.top, 100 - int(std::ceil(width)));
  EXPECT_LE(turned.bottom, 100);
  EXPECT_GT(turned.Height(), turned.Width());
}

}  // namespace
}  // namespace dubrel
