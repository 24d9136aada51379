// The volume identifier of a disc image: what ISO 9660 allows of a name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dubrel {

constexpr std::size_t kMaxVolumeIdChars = 32;

// The text in d-characters (A-Z, 0-9, "_"): ASCII letters upper-cased, every run of other
// characters between two kept ones one "_", cut to 32. "DUBREL" when nothing is left.
std::string VolumeIdentifier(std::string_view text);

}  // namespace dubrel
