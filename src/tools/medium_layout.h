// What goes on a medium: the menu folder's files, both launchers, autorun.sh and autorun.inf,
// each with the path it takes on the medium.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dubrel {

class TIniFile;

struct TMediumFile {
  std::string path;    // on the medium, "/" between components
  std::string source;  // the file whose bytes it takes, or empty for contents
  std::vector<std::uint8_t> contents;
  std::uint64_t size = 0;
  bool executable = false;  // a script ("#!") or an ELF program
};

struct TMediumLayout {
  std::vector<std::string> folders;  // parents before their children
  std::vector<TMediumFile> files;    // in path order
  std::string title_utf8;            // the menu's MAIN/TITLE

  std::uint64_t TotalBytes() const;
};

struct TPackSources {
  std::string menu_folder;
  std::string linux_launcher;
  std::optional<std::string> windows_launcher;
  std::vector<std::string> excluded;  // what the pack writes, should it lie in the folder
};

// Whether a file's first bytes make it a program that Linux runs: "#!" or ELF's magic.
bool StartsAsProgram(const std::vector<std::uint8_t>& head);

// Lays the medium out; menu is the folder's dubrel.ini. The folder's own autorun.sh and
// autorun.inf are kept, in whatever letter case; launchers of its own at the root give way
// to the ones packed, which notes says. Throws std::runtime_error when a file cannot be
// read or a launcher is missing.
TMediumLayout LayOutMedium(const TPackSources& sources, const TIniFile& menu,
                           std::vector<std::string>& notes);

}  // namespace dubrel
