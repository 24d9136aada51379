/*
 * Checks that text held as UTF-8 is addressed by character offset, and that a unit of text around
 * an offset comes back as a half-open span. One accented string serves both the slicing test and
 * the table of spans, so a byte offset taken for a character offset shows as a shifted result.
 * Short strings of their own then cover apostrophes, line breaks and empty text.
 */
#include "backends/atspi/atspi_text_units.h"

#include <gtest/gtest.h>

#include <string>

namespace dubrel {
namespace {

// "Lés Cafés & Crème": 17 characters in 20 bytes. Words start at 0, 4 and 12 and end at
// 3, 9 and 17.
const std::string kMenu = "L\u00e9s Caf\u00e9s & Cr\u00e8me";

TEST(TextUnits, CountsAndSlicesInCharactersNotBytes) {
  const TTextUnits text(kMenu);
  EXPECT_EQ(text.Count(), 17);
  // An end of -1 means the end of the text. Other ends are limited to the text, as 99 is to 17, a
  // negative start counts as 0, and an end before the start gives an empty slice.
  EXPECT_EQ(text.Slice(0, -1), kMenu);
  EXPECT_EQ(text.Slice(4, 9), "Caf\u00e9s");
  EXPECT_EQ(text.Slice(12, 99), "Cr\u00e8me");
  EXPECT_EQ(text.Slice(-5, 3), "L\u00e9s");
  EXPECT_EQ(text.Slice(9, 4), "");
  EXPECT_EQ(text.At(1), U'\u00e9');
  EXPECT_EQ(text.At(16), U'e');
  EXPECT_EQ(text.At(17), 0);
  EXPECT_EQ(text.At(-1), 0);
  const TTextUnits browse("\u6d4f\u89c8");
  EXPECT_EQ(browse.Count(), 2);
  EXPECT_EQ(browse.Slice(1, -1), "\u89c8");
}

TEST(TextUnits, UnitsAroundAnOffset) {
  struct Case {
    int offset;
    TTextUnit unit;
    // 0 asks for the unit at the offset, -1 for the one before and 1 for the one after.
    int step;
    TTextSpan span;
  };
  using enum TTextUnit;
  const Case cases[] = {
      {7, Character, 0, {7, 8}},     {17, Character, 0, {17, 17}},  // nothing at the end
      {17, Character, -1, {16, 17}}, {0, Character, -1, {0, 0}},
      {5, WordStart, 0, {4, 12}},    // the word and what follows up to the next
      {10, WordStart, 0, {4, 12}},   // between words: the one before
      {17, WordStart, 0, {12, 17}},  // the end: the last word
      {5, WordStart, -1, {0, 4}},    {5, WordStart, 1, {12, 17}},
      {13, WordStart, 1, {17, 17}},  {5, WordEnd, 0, {3, 9}},
      {3, WordEnd, 0, {3, 9}},       {0, WordEnd, -1, {0, 0}},
      {8, Line, 0, {0, 17}},         {17, Line, 0, {0, 17}},
      {18, WordStart, 0, {0, 0}},  // outside the text
      {-1, Line, 0, {0, 0}},
  };
  const TTextUnits text(kMenu);
  for (const Case& c : cases) {
    EXPECT_EQ(text.Around(c.offset, c.unit, c.step), c.span)
        << "offset " << c.offset << " unit " << int(c.unit) << " step " << c.step;
  }
}

TEST(TextUnits, WordsKeepApostrophesAndLinesEndAfterTheirBreak) {
  // The words start at 2 and 8, so offset 0 lies before the first and gets only the leading
  // spaces.
  const TTextUnits words("  don't stop");
  EXPECT_EQ(words.Around(0, TTextUnit::WordStart, 0), (TTextSpan{0, 2}));
  EXPECT_EQ(words.Around(4, TTextUnit::WordStart, 0), (TTextSpan{2, 8}));
  const TTextUnits lines("one\ntwo");
  EXPECT_EQ(lines.Around(3, TTextUnit::Line, 0), (TTextSpan{0, 4}));
  EXPECT_EQ(lines.Around(4, TTextUnit::Line, 0), (TTextSpan{4, 7}));
  EXPECT_EQ(TTextUnits("").Around(0, TTextUnit::WordStart, 0), (TTextSpan{0, 0}));
}

}  // namespace
}  // namespace dubrel
