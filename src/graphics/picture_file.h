// Reading a whole picture or icon file, with the messages its failures carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dubrel {

// The path opens as written, a relative one from the current directory. Throws
// "Cannot open file "<absolute path>". <system text>" when it cannot be opened or read.
std::vector<std::uint8_t> ReadPictureFile(const std::string& path);

// Files beyond this size are refused rather than read into memory.
constexpr std::uint64_t kMaxPictureFileBytes = 1ull << 30;

}  // namespace dubrel
