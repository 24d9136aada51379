// The floors' own reading of dubrel.ini: sections and keys in any letter case, values
// trimmed, nothing else; the floors read only the example's and the benchmarks' menus.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace floor_ini {

using Ini = std::map<std::string, std::map<std::string, std::string>>;

// The cast matters because toupper is undefined for negative values, which bytes above 127 become
// where char is signed.
inline std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

inline std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  // A blank line stops here, since substr would throw on npos.
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A file that cannot be opened gives an empty map. A repeated key keeps its last value, and a
// section enters the map only with its first key line.
inline Ini ReadIni(const char* path) {
  Ini ini;
  std::ifstream in(path);
  std::string line, section;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // For "[SETUP1]" the bracket is at 7, so 6 characters are taken; with no closing bracket,
      // substr stops at the line's end.
      section = Upper(line.substr(1, line.find(']') - 1));
    } else if (auto eq = line.find('='); eq != std::string::npos) {
      ini[section][Upper(Trim(line.substr(0, eq)))] = Trim(line.substr(eq + 1));
    }
  }
  return ini;
}

// Section and key must be given in upper case, as ReadIni stores them. Absent and empty values
// look the same.
inline std::string Value(const Ini& ini, const std::string& section, const std::string& key) {
  auto s = ini.find(section);
  if (s == ini.end()) return {};
  auto k = s->second.find(key);
  return k == s->second.end() ? std::string() : k->second;
}

// The fallback covers only absent or empty values; text that is not a number gives 0.
inline int Integer(const Ini& ini, const std::string& section, const std::string& key,
                   int fallback) {
  const std::string text = Value(ini, section, key);
  return text.empty() ? fallback : std::atoi(text.c_str());
}

inline std::uint32_t Colour(const Ini& ini, const std::string& section, const std::string& key) {
  return std::uint32_t(std::strtoul(Value(ini, section, key).c_str(), nullptr, 16));
}

// The label sections in the order the launcher stacks them, each with its text.
inline std::vector<std::pair<std::string, std::string>> LabelSections(const Ini& ini) {
  std::vector<std::pair<std::string, std::string>> sections = {
      {"TITLE", Value(ini, "TITLE", "TEXT")}, {"BROWSE", "浏览"}, {"EXIT", "退出"}};
  // Numbering ends at the first gap: with SETUP1, SETUP2 and SETUP4, the last is left out.
  for (int n = 1; ini.count("SETUP" + std::to_string(n)); ++n) {
    const std::string s = "SETUP" + std::to_string(n);
    sections.push_back({s, Value(ini, s, "CAPTION")});
  }
  return sections;
}

}  // namespace floor_ini
