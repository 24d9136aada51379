// The working font as the FONT- keys of successive sections leave it.
#include "config/font_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "base/screen.h"
#include "config/scratch_ini.h"
#include "support/printing.h"

namespace dubrel {
namespace {

// A text as it might stand in the file, and the style flags it must decode to.
struct StyleCase {
  const char* text;
  TFontStyles style;
};

// Googletest finds this by argument type and uses it to describe the case in its output.
void PrintTo(const StyleCase& c, std::ostream* os) {
  *os << testing::Quoted(c.text) << " is style " << c.style;
}

class DecodeFontStyleTest : public ::testing::TestWithParam<StyleCase> {};

// Single letters decide, not words: "underline" sets italic through its i, and "bold" sets just
// bold through its b.
TEST_P(DecodeFontStyleTest, LettersAnywhereInAnyCase) {
  EXPECT_EQ(DecodeFontStyle(GetParam().text), GetParam().style) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeFontStyleTest,
    ::testing::Values(StyleCase{"bu", fsBold | fsUnderline},
                      StyleCase{"BIU", fsBold | fsItalic | fsUnderline},
                      StyleCase{"underline", fsItalic | fsUnderline},  // the word holds an i
                      StyleCase{"bold", fsBold}, StyleCase{"", 0}, StyleCase{"X", 0},
                      StyleCase{"S", 0},                 // no letter strikes out
                      StyleCase{"\xC4\xB0\xC4\xB1", 0},  // dotted and dotless I: not ASCII
                      StyleCase{"粗体", 0}));

// Keeps the screen at a chosen density for one test.
class ScopedPixelsPerInch {
 public:
  // The member initialiser reads the old density before the body replaces it. The colour depth is
  // passed back unchanged, because both are set in one call.
  explicit ScopedPixelsPerInch(int ppi) : saved_(ScreenPixelsPerInch()) {
    SetScreenMetrics(ppi, ScreenBitsPerPixel());
  }
  // Runs on an early return from the test too, so the density can't leak into later tests.
  ~ScopedPixelsPerInch() { SetScreenMetrics(saved_, ScreenBitsPerPixel()); }

 private:
  int saved_;
};

// Charset, pitch and style get values other than the defaults first; otherwise a property that was
// cleared would look the same as one left alone.
TEST(ReadFontTest, MissingFileLeavesTheDefaultFaceAndClearsTheRest) {
  TFont font;
  font.SetCharset(TFontCharset::GB2312);
  font.SetPitch(TFontPitch::Fixed);
  font.SetStyle(fsBold);
  ReadFont(TIniFile("/nonexistent/dubrel.ini"), "TITLE", font);
  EXPECT_EQ(font.Name(), "MS Sans Serif");
  EXPECT_EQ(font.Height(), 0);
  EXPECT_EQ(font.Style(), 0u);
  EXPECT_EQ(font.Color(), clBlack);
  EXPECT_EQ(font.Charset(), TFontCharset::GB2312);  // never touched
  EXPECT_EQ(font.Pitch(), TFontPitch::Fixed);
}

// Reads three sections into one font object in turn. Colour, size and style start afresh with each
// section, while an empty FONT-NAME keeps the face from before.
TEST(ReadFontTest, OnlyTheFaceCarriesOverToTheNextSection) {
  testing::TScratchIni file(
      "[TITLE]\nFONT-COLOR=ff0000\nFONT-NAME=Arial\nFONT-SIZE=12\nFONT-STYLE=BI\n"
      "[BROWSE]\nFONT-NAME=\n"
      "[EXIT]\nfont-name= \"  \"\n");
  TIniFile ini(file.Path());
  TFont font;
  ReadFont(ini, "TITLE", font);
  EXPECT_EQ(font.Name(), "Arial");
  // The file gives red first, and red is the low byte of a colour, so ff0000 reads as 0x0000FF.
  EXPECT_EQ(font.Color(), 0x0000FFu);
  EXPECT_EQ(font.Size(), 12);
  EXPECT_EQ(font.Style(), fsBold | fsItalic);
  ReadFont(ini, "BROWSE", font);
  EXPECT_EQ(font.Name(), "Arial");
  EXPECT_EQ(font.Color(), clBlack);
  EXPECT_EQ(font.Height(), 0);
  EXPECT_EQ(font.Style(), 0u);
  ReadFont(ini, "EXIT", font);  // quoted blanks are a name, though no font has it
  EXPECT_EQ(font.Name(), "  ");
}

TEST(ReadFontTest, FaceNameIsCutTo31Bytes) {
  // 40 bytes, of which the first 31 run from A to Z and on to e.
  const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
  // 楷 takes three bytes in UTF-8, so the name is 33 bytes long and a cut at 31 would keep just the
  // first of the three.
  testing::TScratchIni file("[A]\nFONT-NAME=" + forty + "\n[B]\nFONT-NAME=" + std::string(30, 'x') +
                            "楷\n");
  TIniFile ini(file.Path());
  TFont font;
  ReadFont(ini, "A", font);
  EXPECT_EQ(font.Name(), forty.substr(0, 31));
  ReadFont(ini, "B", font);  // the cut would split 楷: the character goes whole
  EXPECT_EQ(font.Name(), std::string(30, 'x'));
}

// Arial is set first so that section B has to bring the default face back, not merely leave it in
// place. The whole name must match: "Defaults" is taken as an ordinary face.
TEST(ReadFontTest, DefaultInAnyCaseSelectsTheDefaultFace) {
  testing::TScratchIni file(
      "[A]\nFONT-NAME=Arial\n[B]\nFONT-NAME=dEFAULT\n[C]\nFONT-NAME=Defaults\n");
  TIniFile ini(file.Path());
  TFont font;
  ReadFont(ini, "A", font);
  ReadFont(ini, "B", font);
  EXPECT_EQ(font.Name(), TFont::kDefaultName);
  ReadFont(ini, "C", font);
  EXPECT_EQ(font.Name(), "Defaults");
}

// Size is in points as written in the file. Height is in pixels with the sign reversed, so an
// ordinary size gives a negative height, the em.
struct HeightCase {
  const char* size_text;
  int pixels_per_inch;
  int height;
};

void PrintTo(const HeightCase& c, std::ostream* os) {
  *os << "size " << c.size_text << " at " << c.pixels_per_inch << " dpi is " << c.height;
}

class FontHeightTest : public ::testing::TestWithParam<HeightCase> {};

// The density has to be in place before ReadFont, since the height is worked out from it during
// that call.
TEST_P(FontHeightTest, SizeBecomesHeightThroughTheScreenDensity) {
  const HeightCase& c = GetParam();
  ScopedPixelsPerInch density(c.pixels_per_inch);
  testing::TScratchIni file(std::string("[S]\nFONT-SIZE=") + c.size_text + "\n");
  TFont font;
  ReadFont(TIniFile(file.Path()), "S", font);
  EXPECT_EQ(font.Height(), c.height) << "FONT-SIZE=" << c.size_text;
}

// The height is -size * density / 72, rounded: 8 at 96 gives 10.67 and so -11, and 8 at 120 gives
// 13.33 and so -13. A negative size turns into a positive height, "$C" is hexadecimal for 12, and
// text that is no number counts as 0.
INSTANTIATE_TEST_SUITE_P(Sizes, FontHeightTest,
                         ::testing::Values(HeightCase{"8", 96, -11}, HeightCase{"9", 96, -12},
                                           HeightCase{"-12", 96, 16}, HeightCase{"0", 96, 0},
                                           HeightCase{"abc", 96, 0}, HeightCase{"", 96, 0},
                                           HeightCase{"$C", 96, -16}, HeightCase{"9", 120, -15},
                                           HeightCase{"8", 120, -13}));

}  // namespace
}  // namespace dubrel
