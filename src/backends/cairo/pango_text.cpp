// Pango layout of label lines and record text, with the font rules of the label fonts.
#include "backends/cairo/pango_text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "backends/cairo/cairo_color.h"
#include "backends/cairo/cairo_handles.h"
#include "backends/cairo/font_aliases.h"
#include "backends/cairo/font_cell_metrics.h"
#include "base/screen.h"
#include "base/text_encoding.h"
#include "base/types.h"

namespace dubrel {

namespace {

// A label font's cell, in pixels.
struct TLabelCell {
  int ascent = 0;
  int descent = 0;
  int underline_top = 0;  // below the top of the cell
  int underline_height = 1;
};

// What a label font resolves to, worked out once per font.
struct TLabelFontInfo {
  TPangoPtr<PangoFontDescription> description;
  std::optional<int> tab_width;  // Pango units; worked out for the first line with a tab
  // By the language the line was itemised in, which picks the font set it was laid out with.
  std::map<PangoLanguage*, TLabelCell> cells;
};

using TLabelFontKey = std::tuple<std::string, int, TFontStyles, int, double>;

std::string FaceName(const std::string& name) {
  return AliasedFamily(ToUtf8(name.empty() ? std::string(TFont::kDefaultName) : name));
}

TPangoPtr<PangoFontDescription> Description(const std::string& face, double pixels, int weight,
                                            bool italic) {
  TPangoPtr<PangoFontDescription> description(pango_font_description_new());
  pango_font_description_set_family(description.get(), face.c_str());
  pango_font_description_set_absolute_size(description.get(), std::max(1.0, pixels) * PANGO_SCALE);
  // Weight 0 asks for the default weight.
  pango_font_description_set_weight(description.get(),
                                    PangoWeight(weight <= 0 ? 400 : std::clamp(weight, 100, 1000)));
  pango_font_description_set_style(description.get(),
                                   italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

TPangoPtr<PangoFont> LoadFont(const PangoFontDescription* description) {
  return TPangoPtr<PangoFont>(pango_context_load_font(SharedPangoContext(), description));
}

int CellPixels(const TFontCellMetrics& metrics) {
  return PANGO_PIXELS(metrics.ascent) + PANGO_PIXELS(metrics.descent);
}

// A negative height is the character height (the em), a positive one the cell height, 0
// the default font's size.
double EmPixels(const std::string& face, int height, int weight, bool italic) {
  if (height < 0) return -double(height);
  if (height == 0) return MulDiv(8, ScreenPixelsPerInch(), 72);
  auto cell_at = [&](double em) {
    auto font = LoadFont(Description(face, em, weight, italic).get());
    return font ? CellPixels(FontCellMetrics(font.get())) : 0;
  };
  constexpr double kReference = 1024;  // large enough for hinting not to skew the ratio
  int reference_cell = cell_at(kReference);
  if (reference_cell <= 0) return height;
  // The proportional size, then the largest size nearby (in quarter pixels) whose hinted
  // cell fits.
  constexpr double kStep = 0.25;
  double em = std::max(1.0, std::round(height * kReference / reference_cell / kStep) * kStep);
  while (em > 1 && cell_at(em) > height) em -= kStep;
  while (em < height && cell_at(em + kStep) <= height) em += kStep;
  return em;
}

TLabelFontInfo& LabelFontInfo(const TFont& font, double scale) {
  static std::map<TLabelFontKey, TLabelFontInfo> cache;
  TFontStyles shape = font.Style() & (fsBold | fsItalic);
  TLabelFontKey key{font.Name(), font.Height(), shape, ScreenPixelsPerInch(), scale};
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;

  std::string face = FaceName(font.Name());
  int weight = shape & fsBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL;
  bool italic = shape & fsItalic;
  TLabelFontInfo info;
  // The size the grid asks for, then magnified: hinting fits each size on its own.
  info.description =
      Description(face, EmPixels(face, font.Height(), weight, italic) * scale, weight, italic);
  return cache.emplace(key, std::move(info)).first->second;
}

// Eight average character widths, in whole pixels as the average character width of a
// Windows font is. Asked for with no language: with a Chinese one Pango would average the
// advances of Chinese sample text, which a Latin font leaves to its CJK fallback.
int TabWidth(TLabelFontInfo& info) {
  if (!info.tab_width) {
    int char_width = PANGO_SCALE;
    if (auto font = LoadFont(info.description.get())) {
      TPangoPtr<PangoFontMetrics> metrics(pango_font_get_metrics(font.get(), nullptr));
      char_width = pango_font_metrics_get_approximate_char_width(metrics.get());
    }
    info.tab_width = 8 * std::max(1, PANGO_PIXELS(char_width)) * PANGO_SCALE;
  }
  return *info.tab_width;
}

// The first font of the font set the layout picked its fonts from, which the layout has
// loaded already: the font the description resolves to, even where the line's first
// characters come from a fallback.
TPangoPtr<PangoFont> PrimaryFont(const PangoFontDescription* description, PangoLanguage* language) {
  PangoContext* context = SharedPangoContext();
  TPangoPtr<PangoFontset> fontset(pango_font_map_load_fontset(pango_context_get_font_map(context),
                                                              context, description, language));
  PangoFont* first = nullptr;
  if (fontset) {
    pango_fontset_foreach(
        fontset.get(),
        [](PangoFontset*, PangoFont* font, gpointer found) {
          *static_cast<PangoFont**>(found) = PANGO_FONT(g_object_ref(font));
          return gboolean(TRUE);
        },
        &first);
  }
  return TPangoPtr<PangoFont>(first);
}

// The language a line was itemised in; for an empty line, the context's, which Pango loads
// its font with to measure the line.
PangoLanguage* LineLanguage(PangoLayout* layout) {
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (line && line->runs) {
    return static_cast<PangoGlyphItem*>(line->runs->data)->item->analysis.language;
  }
  return pango_context_get_language(pango_layout_get_context(layout));
}

const TLabelCell& LabelCell(TLabelFontInfo& info, PangoLayout* layout) {
  PangoLanguage* language = LineLanguage(layout);
  auto found = info.cells.find(language);
  if (found != info.cells.end()) return found->second;

  TLabelCell cell;
  if (auto font = PrimaryFont(info.description.get(), language)) {
    TFontCellMetrics metrics = FontCellMetrics(font.get());
    cell.ascent = PANGO_PIXELS(metrics.ascent);
    cell.descent = PANGO_PIXELS(metrics.descent);
    // Whole pixels, and inside the cell so that a label's clip never hides it.
    cell.underline_height =
        std::clamp(PANGO_PIXELS(metrics.underline_thickness), 1, std::max(1, cell.descent));
    int below_baseline = PANGO_PIXELS(-metrics.underline_position);
    cell.underline_top =
        cell.ascent +
        std::clamp(below_baseline, 0, std::max(0, cell.descent - cell.underline_height));
  }
  return info.cells.emplace(language, cell).first->second;
}

TPangoPtr<PangoLayout> SingleLineLayout(const std::string& utf8,
                                        const PangoFontDescription* description) {
  TPangoPtr<PangoLayout> layout(pango_layout_new(SharedPangoContext()));
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  pango_layout_set_font_description(layout.get(), description);
  pango_layout_set_text(layout.get(), utf8.data(), int(utf8.size()));
  return layout;
}

void AddAttribute(PangoAttrList* list, PangoAttribute* attribute, std::size_t start,
                  std::size_t end) {
  attribute->start_index = unsigned(start);
  attribute->end_index = unsigned(end);
  pango_attr_list_insert(list, attribute);
}

TPangoPtr<PangoAttrList> LineAttributes(bool underline, bool strike_out) {
  TPangoPtr<PangoAttrList> list(pango_attr_list_new());
  if (underline)
    AddAttribute(list.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), 0,
                 PANGO_ATTR_INDEX_TO_TEXT_END);
  if (strike_out)
    AddAttribute(list.get(), pango_attr_strikethrough_new(TRUE), 0, PANGO_ATTR_INDEX_TO_TEXT_END);
  return list;
}

// Everything a label line's layout follows. The screen's resolution is in it because the
// shared context takes it from the screen; a change of text rendering empties the store.
using TLabelLineKey = std::tuple<std::string, int, std::string, int, TFontStyles, int, double>;

std::map<TLabelLineKey, TPangoLabelLine>& KeptLabelLines() {
  static std::map<TLabelLineKey, TPangoLabelLine> lines;
  return lines;
}

class TPangoTextMeasurer : public ITextMeasurer {
 public:
  explicit TPangoTextMeasurer(double scale) : scale_(scale) {}

  // Measured as drawn, at the larger size, then taken back to the grid rounded up: the
  // label then holds all of its text, and no font is looked up at a size never drawn.
  // On the grid, each box covering the pixels its character was laid out in.
  std::vector<TRect> CharacterBoxes(const TLabelText& text, const TFont& font) override {
    std::vector<TRect> boxes = KeptLabelLine(text, font, scale_).CharacterBoxes();
    if (scale_ == 1) return boxes;
    for (TRect& box : boxes) {
      box = {int(std::floor(box.left / scale_ + 1e-9)), int(std::floor(box.top / scale_ + 1e-9)),
             int(std::ceil(box.right / scale_ - 1e-9)), int(std::ceil(box.bottom / scale_ - 1e-9))};
    }
    return boxes;
  }

  TSize MeasureLabelText(const TLabelText& text, const TFont& font) override {
    const TSize size = KeptLabelLine(text, font, scale_).Size();
    if (scale_ == 1) return size;
    return {int(std::ceil(size.width / scale_ - 1e-9)),
            int(std::ceil(size.height / scale_ - 1e-9))};
  }

 private:
  double scale_;
};

TTextRendering g_text_rendering;

cairo_hint_style_t CairoHinting(TTextRendering::Hinting hinting) {
  switch (hinting) {
    case TTextRendering::Hinting::Off: return CAIRO_HINT_STYLE_NONE;
    case TTextRendering::Hinting::Slight: return CAIRO_HINT_STYLE_SLIGHT;
    case TTextRendering::Hinting::Medium: return CAIRO_HINT_STYLE_MEDIUM;
    case TTextRendering::Hinting::Full: break;
  }
  return CAIRO_HINT_STYLE_FULL;
}

cairo_antialias_t CairoSmoothing(TTextRendering::Smoothing smoothing) {
  switch (smoothing) {
    case TTextRendering::Smoothing::Off: return CAIRO_ANTIALIAS_NONE;
    case TTextRendering::Smoothing::Subpixel: return CAIRO_ANTIALIAS_SUBPIXEL;
    case TTextRendering::Smoothing::Gray: break;
  }
  return CAIRO_ANTIALIAS_GRAY;
}

cairo_subpixel_order_t CairoOrder(TTextRendering::SubpixelOrder order) {
  switch (order) {
    case TTextRendering::SubpixelOrder::Bgr: return CAIRO_SUBPIXEL_ORDER_BGR;
    case TTextRendering::SubpixelOrder::Vrgb: return CAIRO_SUBPIXEL_ORDER_VRGB;
    case TTextRendering::SubpixelOrder::Vbgr: return CAIRO_SUBPIXEL_ORDER_VBGR;
    case TTextRendering::SubpixelOrder::Rgb: break;
  }
  return CAIRO_SUBPIXEL_ORDER_RGB;
}

// Whole-pixel advances and extents, so that a measured width is what is drawn. Hinting and
// smoothing are set here rather than left to the surface drawn on: measuring has no surface,
// and an image in memory defaults to other hinting than an X server's surface, while text
// drawn off screen must be the screen's pixel for pixel. They start from a surface's own
// options (glyph positions rounded, as every surface we draw on rounds them): a font
// measured with other options is built again when drawn, and its glyphs loaded again.
void ApplyTextRendering(PangoContext* context) {
  TCairoPtr<cairo_surface_t> probe(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_surface_get_font_options(probe.get(), options);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(options, CairoHinting(g_text_rendering.hinting));
  cairo_font_options_set_antialias(options, CairoSmoothing(g_text_rendering.smoothing));
  cairo_font_options_set_subpixel_order(options, CairoOrder(g_text_rendering.order));
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

TPangoPtr<PangoContext>& SharedContextHolder() {
  static TPangoPtr<PangoContext> context;
  return context;
}

}  // namespace

void SetTextRendering(const TTextRendering& rendering) {
  if (rendering == g_text_rendering) return;
  g_text_rendering = rendering;
  KeptLabelLines().clear();
  if (PangoContext* context = SharedContextHolder().get()) ApplyTextRendering(context);
}

PangoContext* SharedPangoContext() {
  TPangoPtr<PangoContext>& context = SharedContextHolder();
  static int resolution = 0;
  if (!context) {
    LoadFontAliases();
    context.reset(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    ApplyTextRendering(context.get());
  }
  if (resolution != ScreenPixelsPerInch()) {
    resolution = ScreenPixelsPerInch();
    pango_cairo_context_set_resolution(context.get(), resolution);
  }
  return context.get();
}

TPangoLabelLine::TPangoLabelLine(const TLabelText& text, const TFont& font, double scale) {
  TLabelFontInfo& info = LabelFontInfo(font, scale);
  int underline_at = text.underline_at;
  std::string utf8 = ToUtf8(text.text, underline_at);
  layout_ = SingleLineLayout(utf8, info.description.get());

  if (utf8.find('\t') != std::string::npos) {
    TPangoPtr<PangoTabArray> tabs(pango_tab_array_new(1, FALSE));
    pango_tab_array_set_tab(tabs.get(), 0, PANGO_TAB_LEFT, TabWidth(info));
    pango_layout_set_tabs(layout_.get(), tabs.get());
  }

  pango_layout_set_attributes(layout_.get(),
                              LineAttributes(false, font.Style() & fsStrikeOut).get());

  PangoRectangle logical;
  pango_layout_line_get_pixel_extents(pango_layout_get_line_readonly(layout_.get(), 0), nullptr,
                                      &logical);
  const TLabelCell& cell = LabelCell(info, layout_.get());
  ascent_ = cell.ascent;
  size_ = {logical.x + logical.width, cell.ascent + cell.descent};

  // Underlines are drawn here rather than by Pango, on whole pixel rows: Pango's land
  // between rows and come out as two faint lines.
  underline_ = {0, cell.underline_top, 0, cell.underline_top + cell.underline_height};
  if (font.Style() & fsUnderline) {
    underline_.right = size_.width;
  } else if (underline_at >= 0 && std::size_t(underline_at) < utf8.size()) {
    while (underline_at > 0 && (utf8[underline_at] & 0xC0) == 0x80) --underline_at;
    PangoRectangle character;
    pango_layout_index_to_pos(layout_.get(), underline_at, &character);
    int from = PANGO_PIXELS(character.x);
    int to = PANGO_PIXELS(character.x + character.width);
    underline_.left = std::min(from, to);
    underline_.right = std::max(from, to);
  }
}

const TPangoLabelLine& KeptLabelLine(const TLabelText& text, const TFont& font, double scale) {
  std::map<TLabelLineKey, TPangoLabelLine>& lines = KeptLabelLines();
  TLabelLineKey key{text.text,    text.underline_at,     font.Name(), font.Height(),
                    font.Style(), ScreenPixelsPerInch(), scale};
  auto found = lines.find(key);
  if (found != lines.end()) return found->second;
  // A menu shows a few dozen lines; captions that keep changing must not pile up.
  constexpr std::size_t kMostKept = 512;
  if (lines.size() >= kMostKept) lines.clear();
  return lines.try_emplace(std::move(key), text, font, scale).first->second;
}

std::vector<TRect> TPangoLabelLine::CharacterBoxes() const {
  std::vector<TRect> boxes;
  const char* text = pango_layout_get_text(layout_.get());
  for (const char* at = text; *at; at = g_utf8_next_char(at)) {
    PangoRectangle character;
    pango_layout_index_to_pos(layout_.get(), int(at - text), &character);
    const int from = PANGO_PIXELS_FLOOR(character.x);
    const int to = PANGO_PIXELS_CEIL(character.x + character.width);
    boxes.push_back({std::min(from, to), 0, std::max(from, to), size_.height});
  }
  return boxes;
}

void TPangoLabelLine::Draw(cairo_t* cr, int x, int y, TColor color) const {
  // cairo's fixed-point coordinates wrap a little beyond 8 million pixels, so a label that
  // far out (a shadow depth of 2147483647) would land somewhere on the surface. No line of
  // a label reaches a surface, which is at most 32767 pixels a side, from there.
  constexpr int kFarBeyondAnySurface = 1 << 22;
  if (std::abs(std::int64_t(x)) > kFarBeyondAnySurface ||
      std::abs(std::int64_t(y)) > kFarBeyondAnySurface) {
    return;
  }
  cairo_save(cr);
  SetSourceColor(cr, color);
  // The cell is placed by the font's ascent, not by the line's: a fallback font for some of
  // the characters may make the line taller than the cell that was measured.
  cairo_move_to(cr, double(x), double(y) + ascent_);
  pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout_.get(), 0));
  if (underline_.right > underline_.left) {
    cairo_rectangle(cr, double(x) + underline_.left, double(y) + underline_.top, underline_.Width(),
                    underline_.Height());
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

TPangoTextRun::TPangoTextRun(std::string_view utf8, const TTextFont& font) {
  auto description = Description(FaceName(font.face), font.em_height, font.weight, font.italic);
  layout_ = SingleLineLayout(ToUtf8(utf8), description.get());
  pango_layout_set_attributes(layout_.get(), LineAttributes(font.underline, font.strike_out).get());
  PangoRectangle logical;
  pango_layout_line_get_extents(pango_layout_get_line_readonly(layout_.get(), 0), nullptr,
                                &logical);
  extent_ = {double(logical.width) / PANGO_SCALE, -double(logical.y) / PANGO_SCALE,
             double(logical.y + logical.height) / PANGO_SCALE};
}

void TPangoTextRun::Draw(cairo_t* cr, TPointF origin, double angle, TColor color) const {
  cairo_save(cr);
  SetSourceColor(cr, color);
  cairo_translate(cr, origin.x, origin.y);
  cairo_rotate(cr, -angle);  // y points down, so counter-clockwise is a negative turn
  cairo_move_to(cr, 0, 0);
  pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout_.get(), 0));
  cairo_restore(cr);
}

std::unique_ptr<ITextMeasurer> CreatePangoTextMeasurer(double scale) {
  return std::make_unique<TPangoTextMeasurer>(scale);
}

}  // namespace dubrel
