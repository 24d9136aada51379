// The styled label: one line of text, sized to fit, drawn plain, raised, recessed or
// shadowed, with a hover colour (fly-by) and click recognition.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/font.h"
#include "gui/control.h"

namespace dubrel {

// A label keeps one byte of whatever it is given; values other than these draw plain.
enum TTextStyle : std::uint8_t { tsNormal = 0, tsRaised = 1, tsRecessed = 2, tsShadow = 3 };

class TRzLabel : public TControl {
 public:
  explicit TRzLabel(TCustomForm& owner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);

  // Changes to the font, Assign included, re-measure and repaint the label.
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  TColor Color() const { return color_; }
  void SetColor(TColor color);

  TTextStyle TextStyle() const { return text_style_; }
  void SetTextStyle(int text_style);

  TColor ShadowColor() const { return shadow_color_; }
  void SetShadowColor(TColor color);

  TColor HighlightColor() const { return highlight_color_; }
  void SetHighlightColor(TColor color);

  int ShadowDepth() const { return shadow_depth_; }
  void SetShadowDepth(int depth);

  bool FlyByEnabled() const { return fly_by_enabled_; }
  void SetFlyByEnabled(bool enabled);

  TColor FlyByColor() const { return fly_by_color_; }
  void SetFlyByColor(TColor color);

  TNotifyEvent OnClick;

  // A designed label is given its designed values between BeginLoading and Loaded, and is
  // measured once, when loading ends.
  void BeginLoading() { loading_ = true; }
  void Loaded();

  // A size given outright stands until the next caption or font change.
  void SetBounds(int left, int top, int width, int height) override;
  // Measures the text when a caption or font change asked for it.
  void UpdateBounds() override;

  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, TPoint at) override;
  void MouseUp(TMouseButton button, TShiftState shift, TPoint at) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void CaptureCancelled() override;
  // The keyboard's focus shows as the pointer does: in the fly-by colour.
  void FocusChanged() override;
  // Measured again, as after a font change.
  void TextMetricsChanged() override { FontChanged(); }
  void Activate() override { Click(); }
  char32_t Mnemonic() const override;
  // A text, or a push button when it is on the keyboard; named by the text as drawn, described
  // by its hint.
  std::optional<TAccessibleItem> AccessibleItem() const override;
  std::vector<TRect> AccessibleCharacterBoxes() override;

 protected:
  virtual void Click();

 private:
  void FontChanged();
  // Measuring waits for the form's update step: the set-up changes caption and font several
  // times before anything is shown, and each new font costs a font search. The size is
  // still the one the last caption or font change called for.
  void AdjustBounds();
  void DrawPass(TCanvas& canvas, const TLabelText& text, int offset, TColor color);
  // Shows the fly-by colour while the pointer is over the label or the label has the focus.
  void UpdateFlyBy();

  std::string caption_;
  bool auto_size_ = true;
  bool loading_ = false;
  bool measure_pending_ = false;
  int pending_depth_ = 0;  // the shadow depth in force when the measuring was asked for
  TFont font_;
  bool transparent_ = false;
  TColor color_;
  TTextStyle text_style_ = tsNormal;
  TColor shadow_color_ = clBtnShadow;
  TColor highlight_color_ = clBtnHighlight;
  int shadow_depth_ = 2;
  bool fly_by_enabled_ = false;
  TColor fly_by_color_ = clHighlight;

  // The font colour from before the pointer entered, while fly-by has replaced it.
  std::optional<TColor> remembered_color_;
  bool pointed_at_ = false;
  // A left press inside that may still become a click.
  bool pressed_ = false;
};

}  // namespace dubrel
