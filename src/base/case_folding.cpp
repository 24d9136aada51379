// Simple case folding over a table of runs made from the Unicode Character Database.
#include "base/case_folding.h"

#include <algorithm>
#include <iterator>

#include "base/text_bytes.h"
#include "base/text_encoding.h"

namespace dubrel {

namespace {

struct TFoldingRun {
  char32_t first;
  char32_t last;
  int distance;
  unsigned step;  // 2 where capitals and small letters alternate
};

constexpr TFoldingRun kFoldingRuns[] = {
#include "base/case_folding_table.inc"
};

}  // namespace

char32_t SimpleCaseFold(char32_t code) {
  if (code < 0x80) return code >= 'A' && code <= 'Z' ? code + 32 : code;
  const auto after =
      std::upper_bound(std::begin(kFoldingRuns), std::end(kFoldingRuns), code,
                       [](char32_t c, const TFoldingRun& run) { return c < run.first; });
  if (after == std::begin(kFoldingRuns)) return code;
  const TFoldingRun& run = *std::prev(after);
  if (code > run.last || (code - run.first) % run.step != 0) return code;
  return char32_t(int(code) + run.distance);
}

std::string CaseFoldedName(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  if (IsValidUtf8(name)) {
    for (std::size_t at = 0; at < name.size();) {
      const TUtf8Char c = DecodeUtf8(name, at);
      AppendUtf8(folded, SimpleCaseFold(c.code));
      at += c.length;
    }
    return folded;
  }
  for (std::size_t at = 0; at < name.size(); ++at) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte >= 0x80) {
      // The pair is one character of a double-byte set; its second byte is no letter.
      folded += name.substr(at, 2);
      ++at;
    } else {
      folded += char(SimpleCaseFold(byte));
    }
  }
  return folded;
}

}  // namespace dubrel
