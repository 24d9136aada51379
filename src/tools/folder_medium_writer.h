// Writes a laid-out medium into a folder, such as a USB stick's.
#pragma once

#include <string>

#include "tools/medium_layout.h"

namespace dubrel {

// Creates the folders and files under folder (made if missing). Programs get mode 0755 and
// the rest 0644 where the file system keeps modes; FAT keeps none, and that is no fault.
// Never replaces a file: throws std::runtime_error, before writing anything, when one of the
// medium's files already exists there, and when a copy fails.
void WriteMediumFolder(const TMediumLayout& layout, const std::string& folder);

}  // namespace dubrel
