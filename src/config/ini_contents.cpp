// Parsing of the configuration file's text into sections and keys.
#include "config/ini_contents.h"

#include "config/text_bytes.h"

namespace dubrel {

namespace {

std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

TIniContents TIniContents::Parse(std::string_view text) {
  TIniContents contents;
  // The lower-case name of the section the lines belong to; none before the first heading.
  std::string current;
  bool in_section = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    line = TrimBlanks(line.substr(0, line.find('\0')));
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::string_view name = line.substr(1);
      name = TrimBlanks(name.substr(0, name.find(']')));
      current = AsciiLower(name);
      in_section = true;
      continue;
    }
    std::size_t equals = line.find('=');
    if (!in_section || equals == std::string_view::npos) continue;
    std::string_view key = TrimBlanks(line.substr(0, equals));
    if (key.empty()) continue;
    std::string_view value = Unquote(TrimBlanks(line.substr(equals + 1)));
    // Sections come into being with their first key, so a bare heading never exists.
    contents.sections_[current].try_emplace(AsciiLower(key), CutToBytes(value, kMaxValueBytes));
  }
  return contents;
}

const std::string* TIniContents::Find(std::string_view section, std::string_view key) const {
  auto found_section = sections_.find(AsciiLower(section));
  if (found_section == sections_.end()) return nullptr;
  auto found_key = found_section->second.find(AsciiLower(key));
  return found_key == found_section->second.end() ? nullptr : &found_key->second;
}

bool TIniContents::HasSection(std::string_view section) const {
  return sections_.contains(AsciiLower(section));
}

}  // namespace dubrel
