// Reading a whole picture or icon file, with the messages its failures carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/image.h"
#include "base/system.h"

namespace dubrel {

// The path opens as written, a relative one from the current directory, or when it names
// nothing, as the Windows path that it may be (ResolvePath). Throws "Cannot open file
// "<the written path, absolute>". <system text>" when it cannot be opened or read, is not
// a regular file, or is longer than max_bytes: the largest file of the picture's kind, so
// that larger ones are refused unread.
std::vector<std::uint8_t> ReadPictureFile(const std::string& path, std::size_t max_bytes);

// The same file opened to be read in pieces, refused with the same messages.
TFileReader OpenPictureFile(const std::string& path, std::size_t max_bytes);

}  // namespace dubrel
