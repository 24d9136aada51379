// Decoding of configured colours, including the texts that are not six hexadecimal digits.
#include "config/color_text.h"

#include <gtest/gtest.h>

#include <iomanip>

#include "config/scratch_ini.h"
#include "support/printing.h"

namespace dubrel {
namespace {

struct ColorCase {
  const char* text;
  TColor color;
};

void PrintTo(const ColorCase& c, std::ostream* os) {
  *os << testing::Quoted(c.text) << " is " << std::hex << std::uppercase << std::setfill('0')
      << std::setw(6) << c.color;
}

class DecodeColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(DecodeColorTest, RedFirstIntoTheLowByte) {
  EXPECT_EQ(DecodeColor(GetParam().text), GetParam().color) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeColorTest,
    ::testing::Values(ColorCase{"ff8000", RgbToColor(255, 128, 0)}, ColorCase{"FF0000", 0x0000FF},
                      ColorCase{"0000ff", 0xFF0000}, ColorCase{"FFFFFF", 0xFFFFFF},
                      ColorCase{"00FF00AA", 0x00FF00},  // past the sixth character ignored
                      ColorCase{"", 0},                 // missing or empty: black
                      ColorCase{"f", 0}, ColorCase{"ff8", 0x0000FF}, ColorCase{"ff80", 0x0080FF},
                      ColorCase{"zz8000", 0},         // decoding stops at the first bad pair...
                      ColorCase{"ff8z00", 0x0000FF},  // ...and what follows it stays 0
                      ColorCase{"ff 800", 0x0000FF}, ColorCase{"#ff8000", 0},
                      ColorCase{"\xFF\xFF", 0}));

TEST(ReadColorTest, ReadsTheKeyAndIsBlackWhenMissing) {
  testing::TScratchIni file("[TITLE]\nSHADOW-COLOR=\"ff8000\"\nfly-color=none\n");
  TIniFile ini(file.Path());
  EXPECT_EQ(ReadColor(ini, "title", "SHADOW-COLOR"), RgbToColor(255, 128, 0));
  EXPECT_EQ(ReadColor(ini, "TITLE", "FLY-COLOR"), clBlack);
  EXPECT_EQ(ReadColor(ini, "TITLE", "FONT-COLOR"), clBlack);
  EXPECT_EQ(ReadColor(TIniFile((file.Folder() / "absent.ini").string()), "TITLE", "FONT-COLOR"),
            clBlack);
}

}  // namespace
}  // namespace dubrel
