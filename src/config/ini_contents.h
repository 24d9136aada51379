// The parsed form of a configuration file: its sections and their keys, found without regard
// to ASCII letter case.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace dubrel {

class TIniContents {
 public:
  // Longest value delivered; longer ones are cut.
  static constexpr std::size_t kMaxValueBytes = 2047;

  // Reading rules:
  // - A heading is a line that starts with '['; its name runs to the first ']' (or the end of
  //   the line). Text before the first heading belongs to no section and is ignored.
  // - A key line is split at its first '='. A line without '=' (or with nothing before it)
  //   is no key: it is ignored and does not make its section exist.
  // - Lines starting with ';' are comments. Lines end at LF or CR, so CR LF works too.
  // - A NUL byte ends its line: the rest of that line is ignored, so no NUL reaches a value.
  // - Spaces and tabs around lines, names and values are dropped; then one matching pair of
  //   single or double quotes around the value, then the value is cut to kMaxValueBytes.
  // - A heading that occurs again continues the first section of that name, and the first
  //   occurrence of a key wins, as the system's reader does.
  static TIniContents Parse(std::string_view text);

  // The value of the key, or nullptr when the section or the key is missing.
  const std::string* Find(std::string_view section, std::string_view key) const;

  // True when at least one key stands under a heading of that name.
  bool HasSection(std::string_view section) const;

 private:
  using TKeys = std::unordered_map<std::string, std::string>;  // by lower-case key name
  std::unordered_map<std::string, TKeys> sections_;            // by lower-case section name
};

}  // namespace dubrel
