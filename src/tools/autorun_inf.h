// The autorun.inf a packed medium gets: what Windows shows for the disc and what it runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dubrel {

// Longest label, in UTF-16 units, that Windows shows for a medium.
constexpr std::size_t kMaxAutorunLabelUnits = 32;

// [AutoRun] with open=dubrel.exe, icon=ICON (a path on the medium, "\" between components),
// label= the title cut to what the field holds, action= the title, UseAutoPlay=1; label and
// action are left out for an empty title. Lines end in CR LF. Plain ASCII stays as it is;
// any other text makes the file UTF-16LE with a byte-order mark, which every Windows reads
// as it is meant, whatever the reader's code page.
std::vector<std::uint8_t> MakeAutorunInf(const std::string& title_utf8, const std::string& icon);

}  // namespace dubrel
