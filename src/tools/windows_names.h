// The names Windows can hold on a medium and show from it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dubrel {

// Longest path Windows opens without long-path support, the drive ("D:\") and the final NUL
// included, in UTF-16 units.
constexpr std::size_t kMaxWindowsPathUnits = 260;
// Longest name Joliet records, in UTF-16 units.
constexpr std::size_t kMaxJolietNameUnits = 64;

// Why Windows cannot hold a name (one component of a path): a character it forbids (control
// characters, < > : " / \ | ? *), a trailing dot or space, or a device's name (CON, PRN, AUX,
// NUL, COM1-9, LPT1-9, with any extension). Nothing when it can.
std::optional<std::string> WindowsNameFault(std::string_view name);

// Whether a medium's path, on a drive, is longer than Windows opens.
bool WindowsPathTooLong(std::string_view path);

}  // namespace dubrel
