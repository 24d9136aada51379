// Parsing of the configuration file's text into sections and keys.
#include "config/ini_contents.h"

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

}  // namespace

TIniContents TIniContents::Parse(std::string owned_text) {
  TIniContents contents;
  contents.text_ = std::make_unique<const std::string>(std::move(owned_text));
  std::string_view text = *contents.text_;
  // The lower-case name of the heading the lines stand under; none before the first heading.
  std::optional<std::string> heading;
  // Where that heading's keys go, once it has one: a bare heading never makes a section.
  constexpr std::size_t kNotYet = std::size_t(-1);
  std::size_t section = kNotYet;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = LineEnd(text, start);
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    line = TrimBlanks(line.substr(0, line.find('\0')));
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::string_view name = line.substr(1);
      heading = AsciiLower(TrimBlanks(name.substr(0, name.find(']'))));
      section = kNotYet;
      continue;
    }
    std::size_t equals = line.find('=');
    if (!heading || equals == std::string_view::npos) continue;
    std::string_view key = TrimBlanks(line.substr(0, equals));
    if (key.empty()) continue;
    if (section == kNotYet) {
      auto [it, added] = contents.section_index_.try_emplace(*heading, contents.sections_.size());
      if (added) contents.sections_.emplace_back();
      section = it->second;
    }
    std::string_view value = Unquote(TrimBlanks(line.substr(equals + 1)));
    contents.sections_[section].push_back({key, CutToBytes(value, kMaxValueBytes)});
  }
  return contents;
}

std::optional<std::string_view> TIniContents::Find(std::string_view section,
                                                   std::string_view key) const {
  auto found = section_index_.find(AsciiLower(section));
  if (found == section_index_.end()) return std::nullopt;
  for (const TKey& entry : sections_[found->second]) {
    if (AsciiEqualNoCase(entry.name, key)) return entry.value;
  }
  return std::nullopt;
}

bool TIniContents::HasSection(std::string_view section) const {
  return section_index_.contains(AsciiLower(section));
}

}  // namespace dubrel
