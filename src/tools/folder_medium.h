// A folder as the files of a USB stick.
#pragma once

#include <string>

#include "tools/medium_view.h"

namespace dubrel {

// Both systems see the folder's names. Linux desktops mount FAT with "showexec": only
// ".exe", ".com" and ".bat" files have an execute bit. Throws std::runtime_error when the
// folder cannot be read.
TMedium OpenFolderMedium(const std::string& folder);

}  // namespace dubrel
