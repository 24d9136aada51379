// Parsing of the configuration file's text into sections and keys.
#include "config/ini_contents.h"

#include <algorithm>

#include "base/text_bytes.h"

namespace dubrel {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Unquote(std::string_view value) {
  // The size check keeps a lone quote mark from counting as both ends of a pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

std::size_t LineEnd(std::string_view text, std::size_t start) {
  std::size_t end = start;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  return end;
}

// Where the next line starts: after LF, CR or a CR LF pair.
std::size_t NextLineStart(std::string_view text, std::size_t end) {
  if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
    return end + 2;
  }
  // For a last line without a line ending this is one past the size of the text, which ends the
  // loop in Parse.
  return end + 1;
}

}  // namespace

TIniContents TIniContents::Parse(std::string owned_text) {
  TIniContents contents;
  // The text gets its final place on the heap before any view of it is taken, so the views stay
  // good when the contents object is moved.
  contents.text_ = std::make_unique<const std::string>(std::move(owned_text));
  std::string_view text = *contents.text_;
  // The lower-case name of the heading the lines stand under; none before the first heading.
  std::optional<std::string> heading;
  // Where that heading's keys go, once it has one: a bare heading never makes a section.
  constexpr std::size_t kNotYet = std::size_t(-1);
  std::size_t section = kNotYet;
  std::size_t start = 0;
  int line_number = 0;
  while (start < text.size()) {
    std::size_t end = LineEnd(text, start);
    std::string_view line = text.substr(start, end - start);
    // The start moves on before the line is examined, because several branches below leave through
    // continue.
    start = NextLineStart(text, end);
    ++line_number;
    // The cut at the NUL comes before the trimming, so blanks just before the NUL go too.
    line = TrimBlanks(line.substr(0, line.find('\0')));
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::string_view name = line.substr(1);
      name = TrimBlanks(name.substr(0, name.find(']')));
      // "[]" gives an empty name but still counts as a heading: keys below it are stored, not
      // stray.
      heading = AsciiLower(name);
      // Forgetting the section makes the next key look its heading up again, under the new name.
      section = kNotYet;
      contents.headings_.push_back({name, line_number});
      continue;
    }
    std::size_t equals = line.find('=');
    std::string_view key =
        equals == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(0, equals));
    if (!heading || key.empty()) {
      contents.stray_lines_.push_back({line, line_number});
      continue;
    }
    if (section == kNotYet) {
      // The index offered is the size before the append, so a new name gets the slot that
      // emplace_back creates next. A repeated heading gets its earlier index back and nothing is
      // appended.
      auto [it, added] = contents.section_index_.try_emplace(*heading, contents.sections_.size());
      if (added) contents.sections_.emplace_back();
      section = it->second;
    }
    // Blanks are trimmed before the quotes are removed, so blanks inside the quotes survive.
    std::string_view value = Unquote(TrimBlanks(line.substr(equals + 1)));
    // A key gets this far only after a heading was recorded, so the size is at least 1 and the
    // subtraction cannot wrap.
    contents.sections_[section].push_back(
        {key, CutToBytes(value, kMaxValueBytes), line_number, contents.headings_.size() - 1});
  }
  return contents;
}

std::optional<std::string_view> TIniContents::Find(std::string_view section,
                                                   std::string_view key) const {
  std::optional<TEntry> entry = FindEntry(section, key);
  if (!entry) return std::nullopt;
  return entry->value;
}

std::optional<TIniContents::TEntry> TIniContents::FindEntry(std::string_view section,
                                                            std::string_view key) const {
  auto found = section_index_.find(AsciiLower(section));
  if (found == section_index_.end()) return std::nullopt;
  for (const TKey& entry : sections_[found->second]) {
    if (AsciiEqualNoCase(entry.name, key)) {
      return TEntry{entry.name, entry.value, entry.line, entry.heading};
    }
  }
  return std::nullopt;
}

std::vector<TIniContents::TEntry> TIniContents::Entries() const {
  std::vector<TEntry> entries;
  for (const TKeys& keys : sections_) {
    for (const TKey& key : keys) entries.push_back({key.name, key.value, key.line, key.heading});
  }
  std::sort(entries.begin(), entries.end(),
            [](const TEntry& a, const TEntry& b) { return a.line < b.line; });
  return entries;
}

bool TIniContents::HasSection(std::string_view section) const {
  // Parse enters a name in the index only with its first key, so being found there proves that a
  // key exists.
  return section_index_.contains(AsciiLower(section));
}

}  // namespace dubrel
