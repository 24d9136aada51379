// Checks of the menu file's names and values against what the launcher reads.
#include "tools/ini_findings.h"

#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "base/text_bytes.h"
#include "config/color_text.h"
#include "config/font_keys.h"
#include "config/integer_text.h"
#include "config/setup_target.h"
#include "tools/menu_keys.h"
#include "tools/target_system.h"

namespace dubrel {

namespace {

using TEntry = TIniContents::TEntry;

std::string Assignment(const TEntry& entry) {
  return std::string(entry.name) + "=" + std::string(entry.value);
}

std::string StyleLettersText(TFontStyles style) {
  std::string letters;
  if (style & fsBold) letters += 'B';
  if (style & fsItalic) letters += 'I';
  if (style & fsUnderline) letters += 'U';
  return letters.empty() ? "no style" : letters;
}

// Exactly six characters, each a hex digit; an empty or shorter text fails on its size.
bool IsColourText(std::string_view text) {
  if (text.size() != 6) return false;
  for (char c : text) {
    if (HexDigitValue(c) < 0) return false;
  }
  return true;
}

void CheckValue(const TKeyInfo& info, const TEntry& entry, const std::string& key_id,
                TFindings& findings) {
  std::string_view value = entry.value;
  switch (info.kind) {
    case TValueKind::WindowSize:
      return;  // a size that is not positive leaves the window no area: the menu check says so
    case TValueKind::Integer:
    case TValueKind::TextStyle: {
      std::optional<std::int32_t> number = DecodeInteger(value);
      if (!number) {
        findings.Warning(
            entry.line, key_id,
            value.empty()
                ? std::string(entry.name) + " is empty: it becomes the default " + info.default_text
                : Assignment(entry) + " is not an integer: it becomes the default " +
                      info.default_text);
        return;
      }
      if (info.kind == TValueKind::TextStyle) {
        int low = *number & 0xFF;
        if (low > 3) {
          findings.Warning(
              entry.line, key_id,
              Assignment(entry) + " is no text style (0 to 3): it draws as plain text");
        } else if (low != *number) {
          findings.Warning(entry.line, key_id,
                           Assignment(entry) + ": only its low 8 bits count, so it acts as " +
                               std::to_string(low));
        }
      }
      return;
    }
    case TValueKind::Colour:
      if (!IsColourText(value)) {
        findings.Warning(entry.line, key_id,
                         (value.empty() ? std::string(entry.name) + " is empty"
                                        : Assignment(entry) + " is not a colour RRGGBB") +
                             ": it becomes " + ColourText(DecodeColor(value)));
      }
      return;
    case TValueKind::StyleLetters:
      for (char c : value) {
        char upper = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        if (upper != 'B' && upper != 'I' && upper != 'U') {
          findings.Warning(entry.line, key_id,
                           Assignment(entry) +
                               ": only the letters B, I and U count, so it becomes " +
                               StyleLettersText(DecodeFontStyle(value)));
          return;
        }
      }
      return;
    case TValueKind::FontName:
      if (value.size() > kMaxFontNameBytes) {
        findings.Warning(entry.line, key_id,
                         "FONT-NAME is " + std::to_string(value.size()) +
                             " bytes long: only its first 31 are used, " +
                             Quoted(CutToBytes(value, kMaxFontNameBytes)));
      }
      return;
    case TValueKind::Target:  // an empty one depends on the section's other keys
    case TValueKind::Text:
    case TValueKind::Path:
    case TValueKind::SystemTarget:
      return;  // the set-up shows whether a path loads, the targets' check what a click opens
  }
}

// An empty EXE fails a click wherever it is read: on a system without a key of its own, and
// for readers that know only EXE, which never read a language variant.
void CheckEmptyTarget(const TEntry& entry, const std::string& key_id, bool linux_key,
                      bool windows_key, bool in_variant, TFindings& findings) {
  if (linux_key && windows_key) {
    if (in_variant) return;
    findings.Warning(entry.line, key_id,
                     "EXE is empty: the launcher opens EXE-LINUX and EXE-WINDOWS in its place, "
                     "but readers that know only EXE show an entry whose click fails");
  } else if (linux_key || windows_key) {
    findings.Error(entry.line, key_id,
                   std::string("EXE is empty: a click on the entry fails on ") +
                       SystemName(linux_key ? TSystem::Windows : TSystem::Linux));
  } else {
    findings.Error(entry.line, key_id, "EXE is empty: a click on the entry fails");
  }
}

// Joins names as prose: two give "A and B", three give "A, B and C".
std::string KnownKeyList(const std::vector<std::string>& sections) {
  std::string list;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (i) list += i + 1 == sections.size() ? " and " : ", ";
    list += sections[i];
  }
  return list;
}

void CheckUnknownKey(const std::string& section, const TEntry& entry, TFindings& findings) {
  std::string key_id = section + "/" + std::string(entry.name);
  // A key that another section reads is taken as misplaced, not misspelt, so this comes before the
  // search for a similar name.
  std::vector<std::string> elsewhere = SectionsReading(entry.name);
  if (!elsewhere.empty()) {
    findings.Warning(entry.line, key_id,
                     std::string(entry.name) + " is not read in [" + section + "], only in " +
                         KnownKeyList(elsewhere));
    return;
  }
  std::vector<std::string> known;
  for (const TKeyInfo& info : KeysOfSection(section)) known.push_back(info.name);
  std::optional<std::string> nearest = NearestName(entry.name, known);
  findings.Warning(entry.line, key_id,
                   "unknown key " + std::string(entry.name) + " in [" + section + "]" +
                       (nearest ? ": did you mean " + *nearest + "?" : ": it is ignored"));
}

// The setup sections count from 1 up to the first number that is missing or has no key.
void CheckSetupNumbering(const std::function<bool(const std::string&)>& has_section,
                         const std::map<int, int>& setup_heading_lines, TFindings& findings) {
  const int next = int(SetupSections(has_section).size()) + 1;
  for (const auto& [number, line] : setup_heading_lines) {
    if (number <= next) continue;
    const std::string missing = SetupSection(next);
    bool bare = setup_heading_lines.contains(next);
    findings.Warning(line, SetupSection(number),
                     SetupSection(number) + " and after are never read: " + missing +
                         (bare ? " has no key" : " is missing"));
    return;
  }
}

}  // namespace

// The lowest byte is written first: 0x332211 gives "112233". Higher bits than the low 24 are
// masked off, so six digits and the terminator always fit the buffer.
std::string ColourText(unsigned colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                (colour >> 16) & 0xFF);
  return text;
}

void CheckMenuText(const TIniContents& contents, TFindings& findings, const TIniContents* base) {
  const auto has_section = [&](const std::string& section) {
    return contents.HasSection(section) || (base && base->HasSection(section));
  };
  const auto has_key = [&](const std::string& section, const char* key) {
    return contents.Find(section, key) || (base && base->Find(section, key));
  };
  const auto& headings = contents.Headings();
  std::vector<std::optional<std::string>> canonical(headings.size());
  std::map<int, int> setup_heading_lines;  // number -> first heading line
  for (std::size_t i = 0; i < headings.size(); ++i) {
    canonical[i] = KnownSectionName(headings[i].name);
    if (!canonical[i]) {
      std::optional<std::string> nearest = NearestSectionName(headings[i].name);
      findings.Warning(headings[i].line, std::string(headings[i].name),
                       "unknown section [" + std::string(headings[i].name) + "]" +
                           (nearest ? ": did you mean [" + *nearest + "]?" : ": it is ignored"));
      // A misspelt heading of MAIN, TITLE, BROWSE or EXIT when that section is missing is why
      // its keys read as missing, which findings of no line report. (A missing setup section
      // shows at the later headings that go unread.)
      if (nearest && !SetupNumber(*nearest) && !has_section(*nearest)) {
        findings.MarkRootCause();
      }
      continue;
    }
    if (int number = SetupNumber(*canonical[i]))
      setup_heading_lines.try_emplace(number, headings[i].line);
  }

  for (const auto& stray : contents.StrayLines()) {
    bool before_headings = headings.empty() || stray.line < headings.front().line;
    findings.Warning(stray.line, "",
                     before_headings ? "a line before the first heading is ignored"
                                     : "neither a heading nor NAME=VALUE: the line is ignored");
  }

  std::map<std::string, int> first_line;  // "SECTION/KEY" -> line of the value that wins
  for (const TEntry& entry : contents.Entries()) {
    if (!canonical[entry.heading]) continue;
    const std::string& section = *canonical[entry.heading];
    const TKeyInfo* info = FindKey(section, entry.name);
    if (!info) {
      CheckUnknownKey(section, entry, findings);
      continue;
    }
    std::string key_id = section + "/" + info->name;
    auto [first, added] = first_line.try_emplace(key_id, entry.line);
    if (!added) {
      findings.Warning(entry.line, key_id,
                       std::string(info->name) + " is repeated in [" + section +
                           "]: the first, on line " + std::to_string(first->second) + ", wins");
      continue;
    }
    if (info->kind == TValueKind::Target && entry.value.empty()) {
      CheckEmptyTarget(entry, key_id, has_key(section, SystemTargetKey(TSystem::Linux)),
                       has_key(section, SystemTargetKey(TSystem::Windows)), base != nullptr,
                       findings);
    }
    CheckValue(*info, entry, key_id, findings);
  }

  CheckSetupNumbering(has_section, setup_heading_lines, findings);
}

}  // namespace dubrel
