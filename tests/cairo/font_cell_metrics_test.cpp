// Cell metrics read off the font agree with what Pango's own metrics report.
#include "backends/cairo/font_cell_metrics.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>

#include "backends/cairo/pango_text.h"

namespace dubrel {
namespace {

// Loads one font per row and compares four values that FontCellMetrics reads from it with Pango's
// answers for the same font. The comparison is exact and in Pango units, 1024 to the pixel, so
// rounding even one step differently fails.
TEST(FontCellMetrics, AgreeWithPangosMetricsWithNoLanguage) {
  struct Case {
    std::string family;
    // The em size in pixels. The fractions are quarters and halves, so multiplying by PANGO_SCALE
    // gives a whole number: 13.25 becomes 13568.
    double pixels;
    PangoWeight weight;
    PangoStyle style;
  };
  const Case cases[] = {
      {"DejaVu Sans", 16, PANGO_WEIGHT_NORMAL, PANGO_STYLE_NORMAL},
      {"DejaVu Sans", 11, PANGO_WEIGHT_BOLD, PANGO_STYLE_NORMAL},
      {"DejaVu Sans", 13.25, PANGO_WEIGHT_NORMAL, PANGO_STYLE_ITALIC},
      {"DejaVu Serif", 22.75, PANGO_WEIGHT_BOLD, PANGO_STYLE_ITALIC},
      {"Liberation Sans", 20, PANGO_WEIGHT_NORMAL, PANGO_STYLE_NORMAL},
      {"Liberation Serif", 9.5, PANGO_WEIGHT_NORMAL, PANGO_STYLE_ITALIC},
      {"Liberation Mono", 15, PANGO_WEIGHT_BOLD, PANGO_STYLE_NORMAL},
      {"AR PL UKai CN", 35, PANGO_WEIGHT_BOLD, PANGO_STYLE_NORMAL},
      {"AR PL UKai CN", 23, PANGO_WEIGHT_NORMAL, PANGO_STYLE_ITALIC},  // slant synthesised
      {"AR PL UMing CN", 17.5, PANGO_WEIGHT_NORMAL, PANGO_STYLE_NORMAL},
      {"WenQuanYi Zen Hei", 12, PANGO_WEIGHT_NORMAL, PANGO_STYLE_NORMAL},
      {"楷体_GB2312", 26, PANGO_WEIGHT_NORMAL, PANGO_STYLE_NORMAL},  // through our aliases
      {"DejaVu Sans", 1024, PANGO_WEIGHT_NORMAL, PANGO_STYLE_NORMAL},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since the assertions below are shared by the whole
    // table.
    SCOPED_TRACE(c.family + " " + std::to_string(c.pixels));
    TPangoPtr<PangoFontDescription> description(pango_font_description_new());
    pango_font_description_set_family(description.get(), c.family.c_str());
    // An absolute size is in device units, so the result doesn't depend on the screen density as a
    // size in points would.
    pango_font_description_set_absolute_size(description.get(), c.pixels * PANGO_SCALE);
    pango_font_description_set_weight(description.get(), c.weight);
    pango_font_description_set_style(description.get(), c.style);
    TPangoPtr<PangoFont> font(pango_context_load_font(SharedPangoContext(), description.get()));
    // Stops the test here, because what follows works on the loaded font.
    ASSERT_TRUE(font);
    // The null language asks for the font's metrics as a whole instead of those for one language's
    // sample text.
    TPangoPtr<PangoFontMetrics> expected(pango_font_get_metrics(font.get(), nullptr));

    TFontCellMetrics metrics = FontCellMetrics(font.get());
    EXPECT_EQ(metrics.ascent, pango_font_metrics_get_ascent(expected.get()));
    EXPECT_EQ(metrics.descent, pango_font_metrics_get_descent(expected.get()));
    EXPECT_EQ(metrics.underline_thickness,
              pango_font_metrics_get_underline_thickness(expected.get()));
    EXPECT_EQ(metrics.underline_position,
              pango_font_metrics_get_underline_position(expected.get()));
  }
}

}  // namespace
}  // namespace dubrel
