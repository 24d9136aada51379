// The parsed form of a configuration file: its sections and their keys, found without regard
// to ASCII letter case.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
  static TIniContents Parse(std::string text);

  // The value of the key, or nullopt when the section or the key is missing.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

  // True when at least one key stands under a heading of that name.
  bool HasSection(std::string_view section) const;

  // Where things stand in the file, for tools that point at lines. Lines count from 1; a
  // CR LF pair ends one line.
  struct THeading {
    std::string_view name;  // as written, without blanks
    int line = 0;
  };
  struct TEntry {
    std::string_view name;   // as written, without blanks
    std::string_view value;  // as delivered
    int line = 0;
    std::size_t heading = 0;  // index into Headings()
  };
  // A line that is neither a heading nor a key and so is ignored (comments and blank lines
  // are not counted).
  struct TStrayLine {
    std::string_view text;
    int line = 0;
  };
  const std::vector<THeading>& Headings() const { return headings_; }
  // Every key line in file order, repeated keys included.
  std::vector<TEntry> Entries() const;
  const std::vector<TStrayLine>& StrayLines() const { return stray_lines_; }
  // The key that Find delivers, with its line.
  std::optional<TEntry> FindEntry(std::string_view section, std::string_view key) const;

 private:
  // Views into text_, which never moves: a large file costs no allocation per key.
  struct TKey {
    std::string_view name;
    std::string_view value;
    int line;
    std::size_t heading;
  };
  // Keys in file order, so the first of a name is found first. A section holds a handful of
  // keys and the set-up reads each one once, so a scan costs less than a table per section.
  using TKeys = std::vector<TKey>;

  std::unique_ptr<const std::string> text_;
  std::vector<TKeys> sections_;
  std::unordered_map<std::string, std::size_t> section_index_;  // by lower-case name
  std::vector<THeading> headings_;
  std::vector<TStrayLine> stray_lines_;
};

}  // namespace dubrel
