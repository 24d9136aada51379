// Measuring, drawing, fly-by and clicks of the styled label.
#include "ui/rz_label.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/text_encoding.h"
#include "gui/application.h"
#include "gui/custom_form.h"
#include "ui/label_text.h"

namespace dubrel {

namespace {

// Sums of configured depths and positions can leave int's range: they are clamped rather
// than wrapped.
int ClampedSum(int a, int b, int low, int high = INT_MAX) {
  return int(std::clamp<std::int64_t>(std::int64_t(a) + b, low, high));
}

// The largest extent that keeps a rectangle starting at origin within int's range.
int MaxExtent(int origin) { return origin > 0 ? INT_MAX - origin : INT_MAX; }

}  // namespace

TRzLabel::TRzLabel(TCustomForm& owner) : TControl(owner), color_(owner.Color()) {
  font_.OnChange = [this] { FontChanged(); };
  AdjustBounds();
}

void TRzLabel::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  AdjustBounds();
  Invalidate();
}

void TRzLabel::SetAutoSize(bool auto_size) {
  if (auto_size == auto_size_) return;
  auto_size_ = auto_size;
  AdjustBounds();
}

void TRzLabel::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  Invalidate();
}

void TRzLabel::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Invalidate();
}

void TRzLabel::SetTextStyle(int text_style) {
  auto low_byte = TTextStyle(text_style & 0xFF);
  if (low_byte == text_style_) return;
  text_style_ = low_byte;
  Invalidate();
}

void TRzLabel::SetShadowColor(TColor color) {
  if (color == shadow_color_) return;
  shadow_color_ = color;
  Invalidate();
}

void TRzLabel::SetHighlightColor(TColor color) {
  if (color == highlight_color_) return;
  highlight_color_ = color;
  Invalidate();
}

void TRzLabel::SetShadowDepth(int depth) {
  if (depth == shadow_depth_) return;
  shadow_depth_ = depth;
  Invalidate();
}

void TRzLabel::SetFlyByEnabled(bool enabled) {
  if (enabled == fly_by_enabled_) return;
  fly_by_enabled_ = enabled;
  Invalidate();
}

void TRzLabel::SetFlyByColor(TColor color) {
  if (color == fly_by_color_) return;
  fly_by_color_ = color;
  Invalidate();
}

void TRzLabel::Loaded() {
  loading_ = false;
  AdjustBounds();
}

void TRzLabel::FontChanged() {
  AdjustBounds();
  Invalidate();
}

void TRzLabel::AdjustBounds() {
  if (!auto_size_ || loading_) return;
  measure_pending_ = true;
  pending_depth_ = text_style_ == tsShadow ? shadow_depth_ : 0;
}

void TRzLabel::SetBounds(int left, int top, int width, int height) {
  measure_pending_ = false;
  TControl::SetBounds(left, top, width, height);
}

void TRzLabel::UpdateBounds() {
  if (!measure_pending_) return;
  measure_pending_ = false;
  // An empty caption, or one that is only a prefix, keeps the height of a line.
  std::string measured = caption_.empty() || caption_ == "&" ? caption_ + " " : caption_;
  TSize size = Owner().Application().Backend().TextMeasurer().MeasureLabelText(
      ParseMnemonics(measured), font_);
  // A negative depth shrinks the label below its text, though never below nothing.
  SetBounds(Left(), Top(), ClampedSum(size.width, pending_depth_, 0, MaxExtent(Left())),
            ClampedSum(size.height, pending_depth_, 0, MaxExtent(Top())));
}

void TRzLabel::Paint(TCanvas& canvas) {
  if (!transparent_) canvas.FillRect(BoundsRect(), color_);
  TLabelText text = ParseMnemonics(caption_);
  if (text.text.empty()) return;
  switch (text_style_) {
    case tsRaised:
      DrawPass(canvas, text, 1, shadow_color_);
      DrawPass(canvas, text, -1, highlight_color_);
      break;
    case tsRecessed:
      DrawPass(canvas, text, 1, highlight_color_);
      DrawPass(canvas, text, -1, shadow_color_);
      break;
    case tsShadow: DrawPass(canvas, text, shadow_depth_, shadow_color_); break;
    default: break;
  }
  // Fly-by and visiting change the font colour itself, so only this pass shows them.
  DrawPass(canvas, text, 0, font_.Color());
}

void TRzLabel::DrawPass(TCanvas& canvas, const TLabelText& text, int offset, TColor color) {
  canvas.DrawLabelText(ClampedSum(Left(), offset, INT_MIN), ClampedSum(Top(), offset, INT_MIN),
                       text, font_, color);
}

void TRzLabel::MouseEnter() {
  pointed_at_ = true;
  UpdateFlyBy();
}

void TRzLabel::MouseLeave() {
  pointed_at_ = false;
  UpdateFlyBy();
}

void TRzLabel::FocusChanged() { UpdateFlyBy(); }

void TRzLabel::UpdateFlyBy() {
  if (pointed_at_ || Focused()) {
    if (!fly_by_enabled_) return;
    // Entering again without having been told of leaving (a press on another label before
    // the window noticed the pointer had moved) must not take the fly-by colour for the
    // label's own.
    if (!remembered_color_) remembered_color_ = font_.Color();
    font_.SetColor(fly_by_color_);
    return;
  }
  // Left without having been entered under fly-by: the colour is the label's own.
  std::optional<TColor> remembered = remembered_color_;
  remembered_color_.reset();
  if (fly_by_enabled_ && remembered) font_.SetColor(*remembered);
}

std::optional<TAccessibleItem> TRzLabel::AccessibleItem() const {
  TAccessibleItem item;
  item.role = TabStop() ? TAccessibleRole::PushButton : TAccessibleRole::Label;
  item.name = ToUtf8(ParseMnemonics(caption_).text);
  item.description = ToUtf8(Hint());
  item.clickable = TabStop();
  return item;
}

// Where the text is drawn: its cell's top-left is the label's.
std::vector<TRect> TRzLabel::AccessibleCharacterBoxes() {
  std::vector<TRect> boxes = Owner().Application().Backend().TextMeasurer().CharacterBoxes(
      ParseMnemonics(caption_), font_);
  for (TRect& box : boxes) {
    box = Bounds(ClampedSum(Left(), box.left, INT_MIN), ClampedSum(Top(), box.top, INT_MIN),
                 box.Width(), box.Height());
  }
  return boxes;
}

char32_t TRzLabel::Mnemonic() const {
  TLabelText text = ParseMnemonics(caption_);
  if (text.underline_at < 0) return 0;
  int at = text.underline_at;
  const std::string utf8 = ToUtf8(text.text, at);
  if (at < 0 || std::size_t(at) >= utf8.size()) return 0;
  // One UTF-8 sequence; letters of the Latin alphabet compare without case.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned char lead = byte(std::size_t(at));
  const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (std::size_t(at) + std::size_t(length) > utf8.size()) return 0;
  char32_t character = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (int i = 1; i < length; ++i) character = character << 6 | (byte(std::size_t(at + i)) & 0x3F);
  if (character >= 'A' && character <= 'Z') character += 'a' - 'A';
  return character;
}

void TRzLabel::MouseDown(TMouseButton button, TShiftState shift, TPoint at) {
  // The second press of a double click is ignored, so a double click is one click.
  if (button != TMouseButton::Left || shift & ssDouble || !BoundsRect().Contains(at)) return;
  pressed_ = true;
  if (Parent()) Parent()->SetCaptureControl(this);
}

void TRzLabel::MouseUp(TMouseButton button, TShiftState, TPoint at) {
  if (button != TMouseButton::Left || !pressed_) return;
  pressed_ = false;
  if (Parent() && Parent()->CaptureControl() == this) Parent()->SetCaptureControl(nullptr);
  if (BoundsRect().Contains(at)) Click();
}

void TRzLabel::CaptureCancelled() { pressed_ = false; }

void TRzLabel::Click() {
  if (OnClick) OnClick(*this);
}

}  // namespace dubrel
