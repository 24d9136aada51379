// A text as the accessibility protocol counts it: in characters (code points, not bytes),
// words and lines.
#pragma once

#include <string>
#include <vector>

namespace dubrel {

enum class TTextUnit {
  Character,
  WordStart,  // a word and the spaces after it
  WordEnd,    // the spaces before a word and the word
  Line,       // up to and with its line break
};

struct TTextSpan {
  int start = 0;
  int end = 0;
  friend bool operator==(const TTextSpan&, const TTextSpan&) = default;
};

class TTextUnits {
 public:
  explicit TTextUnits(const std::string& utf8);

  int Count() const { return int(characters_.size()); }
  // 0 outside the text.
  char32_t At(int offset) const;
  // An end of -1, or past the text, runs to its end.
  std::string Slice(int start, int end) const;
  // The unit holding the offset (step 0), or the one before (-1) or after (+1) it. Spaces
  // belong to the word before them with WordStart; the text's end to its last unit, except
  // for characters. Where there is none: empty, at the start or end; outside the text: {0, 0}.
  TTextSpan Around(int offset, TTextUnit unit, int step) const;

 private:
  std::vector<int> Boundaries(TTextUnit unit) const;
  bool InWord(int offset) const;

  std::string utf8_;
  std::u32string characters_;
  std::vector<std::size_t> byte_starts_;  // one per character, and the text's length
};

}  // namespace dubrel
