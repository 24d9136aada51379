// GDI fonts, DrawTextW label lines and ExtTextOutW record text.
#include "backends/win32/win32_text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <map>
#include <memory>
#include <numbers>
#include <tuple>

#include "backends/win32/win32_gdi.h"
#include "backends/win32/win32_wide.h"
#include "base/text_encoding.h"

namespace dubrel {

namespace {

// No label line reaches a surface (at most 32767 pixels a side) from beyond this, and GDI's
// own coordinates end not far above it.
constexpr int kFarBeyondAnySurface = 1 << 22;

// Cuts names longer than 31 UTF-16 units so that the terminator fits in lfFaceName.
void SetFaceName(LOGFONTW& log_font, const std::string& face) {
  const std::wstring wide = Widen(ToUtf8(face));
  // LF_FACESIZE includes the terminating NUL.
  const std::size_t length = std::min<std::size_t>(wide.size(), LF_FACESIZE - 1);
  std::wmemcpy(log_font.lfFaceName, wide.data(), length);
  log_font.lfFaceName[length] = L'\0';
}

BYTE PitchOf(TFontPitch pitch) {
  switch (pitch) {
    case TFontPitch::Fixed: return FIXED_PITCH;
    case TFontPitch::Variable: return VARIABLE_PITCH;
    case TFontPitch::Default: break;
  }
  return DEFAULT_PITCH;
}

using TLabelFontKey = std::tuple<std::string, int, TFontStyles, int, int, double>;

// The cell height GDI's font mapper gives the font at height 0, its own choice.
int DefaultCellHeight(LOGFONTW log_font) {
  log_font.lfHeight = 0;
  TGdiObject<HFONT> font(CreateFontIndirectW(&log_font));
  TScreenDc screen;
  TSelected selected(screen.Get(), font.Get());
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen.Get(), &metrics);
  return int(metrics.tmHeight);
}

// The height scaled, its sign kept: the character height, or the cell, so many times over.
LONG ScaledHeight(const LOGFONTW& log_font, double scale) {
  const LONG height = log_font.lfHeight == 0 ? DefaultCellHeight(log_font) : log_font.lfHeight;
  const LONG scaled = std::max(1L, std::lround(std::abs(double(height)) * scale));
  return height < 0 ? -scaled : scaled;
}

class TFontCache {
 public:
  ~TFontCache() {
    for (auto& [key, font] : fonts_) DeleteObject(font);
  }
  HFONT Get(const TFont& font, double scale) {
    const TLabelFontKey key{font.Name(),         font.Height(),     font.Style(),
                            int(font.Charset()), int(font.Pitch()), scale};
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
      LOGFONTW log_font = LabelLogFont(font);
      if (scale != 1) log_font.lfHeight = ScaledHeight(log_font, scale);
      found = fonts_.emplace(key, CreateFontIndirectW(&log_font)).first;
    }
    return found->second;
  }

 private:
  std::map<TLabelFontKey, HFONT> fonts_;
};

// At a scale the line is measured as it is drawn, at the screen's size, and the grid size is
// the one that covers it: GDI's text grows by more than the factor at some sizes, and a label
// measured on the grid would cut its last letters.
class TGdiTextMeasurer : public ITextMeasurer {
 public:
  explicit TGdiTextMeasurer(double scale) : scale_(scale) {}

  TSize MeasureLabelText(const TLabelText& text, const TFont& font) override {
    const TSize device = TGdiLabelLine(text, font, scale_).Measure(screen_.Get());
    if (scale_ == 1) return device;
    return {int(std::ceil(device.width / scale_ - 1e-9)),
            int(std::ceil(device.height / scale_ - 1e-9))};
  }

 private:
  double scale_;
  TScreenDc screen_;
};

}  // namespace

LOGFONTW LabelLogFont(const TFont& font) {
  LOGFONTW log_font{};
  // Passed on with its sign: GDI takes a negative height as the em height and a positive one as
  // the cell height.
  log_font.lfHeight = font.Height();
  log_font.lfWeight = font.Style() & fsBold ? FW_BOLD : FW_NORMAL;
  log_font.lfItalic = (font.Style() & fsItalic) != 0;
  log_font.lfUnderline = (font.Style() & fsUnderline) != 0;
  log_font.lfStrikeOut = (font.Style() & fsStrikeOut) != 0;
  log_font.lfCharSet = BYTE(font.Charset());
  log_font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  log_font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  log_font.lfQuality = DEFAULT_QUALITY;
  log_font.lfPitchAndFamily = PitchOf(font.Pitch());
  SetFaceName(log_font, font.Name().empty() ? std::string(TFont::kDefaultName) : font.Name());
  return log_font;
}

HFONT LabelFont(const TFont& font, double scale) {
  static TFontCache cache;
  return cache.Get(font, scale);
}

TGdiLabelLine::TGdiLabelLine(const TLabelText& text, const TFont& font, double scale)
    : font_(LabelFont(font, scale)) {
  int underline_at = text.underline_at;
  const std::string utf8 = ToUtf8(text.text, underline_at);
  const std::size_t underline_unit =
      underline_at >= 0 && std::size_t(underline_at) < utf8.size()
          ? Widen(std::string_view(utf8).substr(0, std::size_t(underline_at))).size()
          : std::wstring::npos;
  const std::wstring wide = Widen(utf8);
  prefixed_.reserve(wide.size() + 2);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    if (i == underline_unit) prefixed_ += L'&';
    if (wide[i] == L'&') prefixed_ += L'&';
    prefixed_ += wide[i];
  }
}

// The height comes from the font and not from the drawn text, so an empty label is still one line
// high, with width 0.
TSize TGdiLabelLine::Measure(HDC dc) const {
  TSelected font(dc, font_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  RECT rect{0, 0, 0, 0};
  if (!prefixed_.empty()) {
    // DT_CALCRECT sizes the rectangle and draws nothing.
    DrawTextW(dc, prefixed_.c_str(), int(prefixed_.size()), &rect, kFormat | DT_CALCRECT);
  }
  return {int(rect.right - rect.left), int(metrics.tmHeight)};
}

void TGdiLabelLine::Draw(HDC dc, int x, int y, TColor color) const {
  // Widened before abs, because the lowest int has no positive counterpart in an int.
  if (prefixed_.empty() || std::abs(std::int64_t(x)) > kFarBeyondAnySurface ||
      std::abs(std::int64_t(y)) > kFarBeyondAnySurface) {
    return;
  }
  TSelected font(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GdiColor(color));
  RECT rect{x, y, x + 1, y + 1};  // DT_NOCLIP: only the top-left counts
  DrawTextW(dc, prefixed_.c_str(), int(prefixed_.size()), &rect, kFormat);
}

// Makes a font for this run alone, outside the label cache, since it may be turned by any angle;
// the destructor deletes it.
TGdiTextRun::TGdiTextRun(std::string_view text, const TTextFont& font, double angle)
    : wide_(Widen(ToUtf8(text))) {
  LOGFONTW log_font{};
  // The minus asks for an em height. At least 1 is kept, because 0 would make GDI choose a default
  // size: 12.6 gives -13 and 0.3 gives -1.
  log_font.lfHeight = -std::max(1L, std::lround(font.em_height));
  log_font.lfWeight = font.weight;
  log_font.lfItalic = font.italic;
  log_font.lfUnderline = font.underline;
  log_font.lfStrikeOut = font.strike_out;
  log_font.lfCharSet = DEFAULT_CHARSET;
  // Tenths of a degree, counter-clockwise, as the records gave them.
  const long tenths = std::lround(angle * 1800 / std::numbers::pi);
  // The angle comes in radians: a quarter turn gives 900, and whole turns fall away, so 4500 is
  // 900 too. Both fields get the same value, as GDI's compatible graphics mode expects.
  log_font.lfEscapement = log_font.lfOrientation = LONG(tenths % 3600);
  SetFaceName(log_font, font.face.empty() ? std::string(TFont::kDefaultName) : font.face);
  font_ = CreateFontIndirectW(&log_font);
}

TGdiTextRun::~TGdiTextRun() {
  if (font_) DeleteObject(font_);
}

// Gives the size along the baseline: GetTextExtentPoint32W takes the text as horizontal whatever
// the font's escapement. Empty text has width 0 but keeps the font's ascent and descent.
TTextExtent TGdiTextRun::Measure(HDC dc) const {
  TSelected font(dc, font_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SIZE size{};
  if (!wide_.empty()) GetTextExtentPoint32W(dc, wide_.c_str(), int(wide_.size()), &size);
  return {double(size.cx), double(metrics.tmAscent), double(metrics.tmDescent)};
}

void TGdiTextRun::Draw(HDC dc, TPointF origin, TColor color) const {
  if (wide_.empty() || std::abs(origin.x) > kFarBeyondAnySurface ||
      std::abs(origin.y) > kFarBeyondAnySurface) {
    return;
  }
  TSelected font(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GdiColor(color));
  // The origin is the baseline's left end. The old alignment is put back afterwards, since
  // DrawTextW expects top alignment and label lines may follow on the same DC.
  const UINT align = SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  ExtTextOutW(dc, int(std::lround(origin.x)), int(std::lround(origin.y)), 0, nullptr, wide_.c_str(),
              UINT(wide_.size()), nullptr);
  SetTextAlign(dc, align);
}

std::unique_ptr<ITextMeasurer> CreateGdiTextMeasurer(double scale) {
  return std::make_unique<TGdiTextMeasurer>(scale);
}

}  // namespace dubrel
