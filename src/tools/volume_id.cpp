// Names in ISO 9660's d-characters.
#include "tools/volume_id.h"

#include <algorithm>

namespace dubrel {

std::string VolumeIdentifier(std::string_view text) {
  std::string id;
  bool gap = false;
  for (char c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      if (gap && !id.empty()) id += '_';
      gap = false;
      id += c;
    } else {
      gap = true;
    }
    if (id.size() >= kMaxVolumeIdChars) break;
  }
  id.resize(std::min(id.size(), kMaxVolumeIdChars));
  if (!id.empty() && id.back() == '_') id.pop_back();  // a gap the cut left last
  return id.empty() ? "DUBREL" : id;
}

}  // namespace dubrel
