// The font object: face, size or pixel height, colour, style, character set and pitch.
#pragma once

#include <functional>
#include <string>

#include "base/screen.h"
#include "base/types.h"

namespace dubrel {

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // a set of TFontStyle bits

enum class TFontCharset : unsigned char { Ansi = 0, Default = 1, GB2312 = 134 };
enum class TFontPitch { Default, Variable, Fixed };

// a * b / c rounded to the nearest integer, halves away from zero (the classic MulDiv).
int MulDiv(int a, int b, int c);

class TFont {
 public:
  static constexpr const char* kDefaultName = "MS Sans Serif";

  TFont();  // the platform's default font: "MS Sans Serif", 8 points, clWindowText
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);

  // Height in pixels: negative is the character height, positive the cell height, 0 lets
  // the font matcher choose.
  int Height() const { return height_; }
  void SetHeight(int height);

  int Size() const;  // points, derived from the height through ScreenPixelsPerInch()
  void SetSize(int points);

  TColor Color() const { return color_; }
  void SetColor(TColor color);

  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);

  TFontCharset Charset() const { return charset_; }
  void SetCharset(TFontCharset charset);

  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch pitch);

  // Copies every property; notifies once if anything differed.
  void Assign(const TFont& source);

  // Called after every change; the owning control re-measures and repaints.
  std::function<void()> OnChange;

 private:
  void Changed();

  std::string name_ = kDefaultName;
  int height_;
  TColor color_ = clWindowText;
  TFontStyles style_ = 0;
  TFontCharset charset_ = TFontCharset::Default;
  TFontPitch pitch_ = TFontPitch::Default;
};

}  // namespace dubrel
