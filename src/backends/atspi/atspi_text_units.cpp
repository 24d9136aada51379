// Character offsets and word and line boundaries of a text.
#include "backends/atspi/atspi_text_units.h"

#include <glib.h>

#include <algorithm>

namespace dubrel {

namespace {

// Decodes a UTF-8 text once into code points and the byte position of each, so that callers can
// work in character offsets. The constructor fills both arrays and the other methods only read
// them. Around scans the whole text for the unit's boundaries on each call, then picks the
// neighbouring pair that holds the offset.
bool IsApostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }

bool IsWordCharacter(char32_t c) { return g_unichar_isalnum(c) || g_unichar_ismark(c); }

}  // namespace

TTextUnits::TTextUnits(const std::string& utf8) {
  // Names reach us as UTF-8 already; a stray byte still must not derail the counting.
  if (g_utf8_validate(utf8.data(), gssize(utf8.size()), nullptr)) {
    utf8_ = utf8;
  } else {
    // Invalid bytes become U+FFFD, so offsets count the repaired text, not the bytes passed in.
    gchar* valid = g_utf8_make_valid(utf8.data(), gssize(utf8.size()));
    utf8_ = valid;
    g_free(valid);
  }
  const char* begin = utf8_.data();
  const char* end = begin + utf8_.size();
  for (const char* at = begin; at < end; at = g_utf8_next_char(at)) {
    byte_starts_.push_back(std::size_t(at - begin));
    characters_.push_back(char32_t(g_utf8_get_char(at)));
  }
  // Lets Slice look up an end equal to Count(): "aé" gives 0, 1, 3.
  byte_starts_.push_back(utf8_.size());
}

char32_t TTextUnits::At(int offset) const {
  return offset >= 0 && offset < Count() ? characters_[std::size_t(offset)] : 0;
}

std::string TTextUnits::Slice(int start, int end) const {
  const int count = Count();
  if (end < 0 || end > count) end = count;
  start = std::clamp(start, 0, count);
  if (start >= end) return "";
  const std::size_t from = byte_starts_[std::size_t(start)];
  return utf8_.substr(from, byte_starts_[std::size_t(end)] - from);
}

// An apostrophe inside a word ("don't") does not split it.
bool TTextUnits::InWord(int offset) const {
  const char32_t c = At(offset);
  if (IsWordCharacter(c)) return true;
  // At returns 0 past the end, so a trailing apostrophe is not part of the word.
  return IsApostrophe(c) && offset > 0 && IsWordCharacter(At(offset - 1)) &&
         IsWordCharacter(At(offset + 1));
}

// Ascending, from 0 to the character count, each once.
std::vector<int> TTextUnits::Boundaries(TTextUnit unit) const {
  const int count = Count();
  std::vector<int> boundaries{0};
  for (int i = 1; i < count; ++i) {
    bool boundary = false;
    switch (unit) {
      case TTextUnit::Character: boundary = true; break;
      // For "ab cd" word starts give 0, 3, 5 and word ends 0, 2, 5.
      case TTextUnit::WordStart: boundary = InWord(i) && !InWord(i - 1); break;
      case TTextUnit::WordEnd: boundary = InWord(i - 1) && !InWord(i); break;
      case TTextUnit::Line: boundary = At(i - 1) == U'\n'; break;
    }
    if (boundary) boundaries.push_back(i);
  }
  // An empty text keeps the single 0, which makes no unit.
  if (count > 0) boundaries.push_back(count);
  return boundaries;
}

TTextSpan TTextUnits::Around(int offset, TTextUnit unit, int step) const {
  const int count = Count();
  if (offset < 0 || offset > count) return {};
  const std::vector<int> boundaries = Boundaries(unit);
  const int last = int(boundaries.size()) - 1;  // the number of units
  int index =
      int(std::upper_bound(boundaries.begin(), boundaries.end(), offset) - boundaries.begin()) - 1;
  // The text's end starts no unit, so it moves back to the last one. Characters stay there, so
  // that step -1 gives the last character.
  if (index == last && unit != TTextUnit::Character && index > 0) --index;
  index += step;
  if (index < 0) return {0, 0};
  if (index >= last) return {count, count};
  return {boundaries[std::size_t(index)], boundaries[std::size_t(index) + 1]};
}

}  // namespace dubrel
