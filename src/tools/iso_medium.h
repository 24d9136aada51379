// A disc image as Linux and Windows mount it.
#pragma once

#include <string>

#include "tools/medium_view.h"

namespace dubrel {

// Linux reads Rock Ridge names and modes where the image has them; without, the Joliet names,
// or else the ISO 9660 names in lower case, every file at udisks' mode 0400. Windows reads
// the Joliet names, or else the ISO 9660 names. Throws std::runtime_error when the file is
// no ISO 9660 image.
TMedium OpenIsoMedium(const std::string& image);

}  // namespace dubrel
