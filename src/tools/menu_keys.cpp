// The launcher's sections and keys as the checker knows them.
#include "tools/menu_keys.h"

#include <algorithm>

#include "base/text_bytes.h"

namespace dubrel {

namespace {

using K = TValueKind;

// The four font keys, which LabelKeys puts at the end of the TITLE, BROWSE, EXIT and setup lists;
// MAIN has none. The third member is wording rather than a value to decode, so FONT-NAME can hold
// a phrase there.
const TKeyInfo kFontKeys[] = {
    {"FONT-COLOR", K::Colour, "000000"},
    {"FONT-NAME", K::FontName, "the face of the section before"},
    {"FONT-SIZE", K::Integer, "0"},
    {"FONT-STYLE", K::StyleLetters, "no style"},
};

// Keeps to the set-up's reading order: the section's own keys, the shared label keys, FLY-COLOR
// where asked for, then the font keys. A key added here shows up in TITLE, BROWSE, EXIT and each
// setup section at once.
std::vector<TKeyInfo> LabelKeys(std::vector<TKeyInfo> own, bool fly_color) {
  std::vector<TKeyInfo> keys = std::move(own);
  keys.insert(keys.end(), {{"LEFT", K::Integer, "0"},
                           {"TOP", K::Integer, "0"},
                           {"STYLE", K::TextStyle, "0"},
                           {"SHADOW-COLOR", K::Colour, "000000"},
                           {"SHADOW-DEPTH", K::Integer, "1"}});
  if (fly_color) keys.push_back({"FLY-COLOR", K::Colour, "000000"});
  keys.insert(keys.end(), std::begin(kFontKeys), std::end(kFontKeys));
  return keys;
}

const std::vector<TKeyInfo>& MainKeys() {
  // Built on the first call and kept until the program ends. FindKey hands out pointers into this
  // list and its siblings, so they must stay static and unchanged.
  static const std::vector<TKeyInfo> keys = {{"IMAGE", K::Path, ""},
                                             {"WIDTH", K::WindowSize, "0"},
                                             {"HEIGHT", K::WindowSize, "0"},
                                             {"ICON", K::Path, ""},
                                             {"TITLE", K::Text, ""}};
  return keys;
}
const std::vector<TKeyInfo>& TitleKeys() {
  static const std::vector<TKeyInfo> keys = LabelKeys({{"TEXT", K::Text, ""}}, false);
  return keys;
}
const std::vector<TKeyInfo>& LinkKeys() {
  static const std::vector<TKeyInfo> keys = LabelKeys({}, true);
  return keys;
}
const std::vector<TKeyInfo>& SetupKeys() {
  static const std::vector<TKeyInfo> keys = LabelKeys({{"CAPTION", K::Text, ""},
                                                       {"EXE", K::Target, ""},
                                                       {"EXE-LINUX", K::SystemTarget, "EXE"},
                                                       {"EXE-WINDOWS", K::SystemTarget, "EXE"},
                                                       {"TERMINAL", K::Integer, "0"},
                                                       {"LANGUAGE", K::Text, ""}},
                                                      true);
  return keys;
}

const char* const kFixedSections[] = {"MAIN", "TITLE", "BROWSE", "EXIT"};

// Edits (insertions, deletions, substitutions) between two names, letter case aside.
// Edits between two names regardless of letter case, a swap of neighbours counting as one
// (optimal string alignment): "Mian" is one typing slip from MAIN, not two.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the cost of turning the first i characters of x into the first j of y. The extra
  // row and column stand for the empty prefix.
  const std::string x = AsciiLower(a), y = AsciiLower(b);
  std::vector<std::vector<std::size_t>> d(x.size() + 1, std::vector<std::size_t>(y.size() + 1));
  for (std::size_t i = 0; i <= x.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= y.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    for (std::size_t j = 1; j <= y.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1)});
      // Traced for "mian" and "main": at i = 3, j = 3 the pairs "ia" and "ai" are crossed, so the
      // cost is d[1][1] + 1 = 1, where two substitutions would cost 2. The guard on i and j keeps
      // the unsigned indices from wrapping below zero.
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[x.size()][y.size()];
}

bool IsDigits(std::string_view text) {
  // all_of holds for an empty range, so the empty text has to be refused separately.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::string> KnownSectionName(std::string_view written) {
  for (const char* name : kFixedSections) {
    if (AsciiEqualNoCase(written, name)) return std::string(name);
  }
  if (written.size() > 5 && AsciiEqualNoCase(written.substr(0, 5), "SETUP")) {
    std::string_view number = written.substr(5);
    // Refusing a leading zero gives each number one spelling: "setup3" becomes "SETUP3", while
    // "SETUP03" and "SETUP0" are not known. Nine digits at most keep the number within an int for
    // SetupNumber.
    if (IsDigits(number) && number.front() != '0' && number.size() <= 9) {
      return "SETUP" + std::string(number);
    }
  }
  return std::nullopt;
}

// Expects a name from KnownSectionName: the prefix test minds letter case, and std::stoi throws
// when no digit follows SETUP. "SETUP12" gives 12; "BROWSE" is long enough but fails the prefix
// test and gives 0.
int SetupNumber(std::string_view canonical) {
  if (canonical.size() <= 5 || canonical.substr(0, 5) != "SETUP") return 0;
  return std::stoi(std::string(canonical.substr(5)));
}

// Whatever is not one of the four fixed names gets the setup keys, even an unknown name, so
// callers must settle the section with KnownSectionName first.
const std::vector<TKeyInfo>& KeysOfSection(std::string_view canonical) {
  if (canonical == "MAIN") return MainKeys();
  if (canonical == "TITLE") return TitleKeys();
  if (canonical == "BROWSE" || canonical == "EXIT") return LinkKeys();
  return SetupKeys();
}

const TKeyInfo* FindKey(std::string_view canonical_section, std::string_view key) {
  for (const TKeyInfo& info : KeysOfSection(canonical_section)) {
    if (AsciiEqualNoCase(key, info.name)) return &info;
  }
  return nullptr;
}

std::vector<std::string> SectionsReading(std::string_view key) {
  std::vector<std::string> sections;
  // SETUP1 stands in for all the setup sections, since they share one key list.
  for (const char* section : {"MAIN", "TITLE", "BROWSE", "EXIT", "SETUP1"}) {
    // The string_view makes this compare characters; two plain char pointers would compare
    // addresses.
    if (FindKey(section, key))
      sections.push_back(section == std::string_view("SETUP1") ? "SETUPn" : section);
  }
  return sections;
}

std::optional<std::string> NearestName(std::string_view written,
                                       const std::vector<std::string>& known) {
  // A third of the name may be wrong, at least one and at most three edits: close enough
  // for typos and British spellings, far enough that unrelated words are not matched.
  std::size_t allowed = std::clamp<std::size_t>(written.size() / 3, 1, 3);
  std::optional<std::string> best;
  std::size_t best_distance = allowed + 1;
  for (const std::string& name : known) {
    std::size_t distance = EditDistance(written, name);
    // Starting from allowed + 1, this one test both enforces the limit and picks the closest name.
    // Being strict, it keeps the earlier name on a tie, so the order of known matters.
    if (distance < best_distance) {
      best = name;
      best_distance = distance;
    }
  }
  return best;
}

std::optional<std::string> NearestSectionName(std::string_view written) {
  std::vector<std::string> known(std::begin(kFixedSections), std::end(kFixedSections));
  // A setup heading written with a blank, a zero or a sign keeps the digits it has.
  std::string digits;
  for (char c : written) {
    // Zeros are dropped only until another digit has been kept, so "SETUP 03" yields "3" but
    // "SETUP 10" yields "10".
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  }
  // The candidate carries the number as written, so a wrong digit is not counted as an edit.
  // "SETUP 03" is two edits from "SETUP3", and its eight characters allow 8 / 3 = 2. A bare
  // "SETUP" is compared with "SETUP1", one edit away.
  known.push_back("SETUP" + (digits.empty() ? std::string("1") : digits));
  return NearestName(written, known);
}

}  // namespace dubrel
