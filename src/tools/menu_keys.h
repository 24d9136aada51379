// The sections and keys the launcher reads, with the kind of each value, and the nearest
// known name for one it does not read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dubrel {

enum class TValueKind {
  Text,
  Path,          // a file the set-up loads
  Target,        // what a click opens
  SystemTarget,  // what a click opens on one system; empty leaves the entry out there
  WindowSize,    // an integer that should be positive
  Integer,
  TextStyle,     // an integer of which one byte counts
  Colour,        // RRGGBB
  StyleLetters,  // B, I, U
  FontName,
};

struct TKeyInfo {
  const char* name;
  TValueKind kind;
  const char* default_text;  // what a missing or undecodable value becomes
};

// The canonical name of a section the launcher reads ("MAIN", "SETUP3"), or nullopt. Setup
// sections are SETUP and a number from 1 without sign or leading zeros.
std::optional<std::string> KnownSectionName(std::string_view written);
// The number of a setup section's canonical name, 0 for the other sections.
int SetupNumber(std::string_view canonical);

// The keys read in a known section, in the order the set-up reads them.
const std::vector<TKeyInfo>& KeysOfSection(std::string_view canonical);
const TKeyInfo* FindKey(std::string_view canonical_section, std::string_view key);
// The sections (by their generic names: MAIN, TITLE, BROWSE, EXIT, SETUPn) that read a key.
std::vector<std::string> SectionsReading(std::string_view key);

// The known name closest to a misspelt one, compared without letter case, or nullopt when
// none is close enough to be a likely typo.
std::optional<std::string> NearestName(std::string_view written,
                                       const std::vector<std::string>& known);
std::optional<std::string> NearestSectionName(std::string_view written);

}  // namespace dubrel
