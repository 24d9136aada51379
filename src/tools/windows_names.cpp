// Windows' rules for file names.
#include "tools/windows_names.h"

#include "base/text_bytes.h"
#include "tools/utf16_text.h"

namespace dubrel {

// The first fault found is the one reported: characters, then the ending, then device names. An
// empty name has none.
std::optional<std::string> WindowsNameFault(std::string_view name) {
  for (char c : name) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // without the cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) return std::string("it holds a control character");
    if (std::string_view("<>:\"\\|?*").find(c) != std::string_view::npos) {
      return std::string("it holds \"") + c + "\"";
    }
  }
  if (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
    return std::string("it ends in ") + (name.back() == '.' ? "a dot" : "a space");
  }
  // The device names stand for the devices whatever follows a dot, and trailing spaces.
  std::string stem = AsciiLower(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  // The size test comes first, so stem[3] exists; "com0" and "com10" are no devices here.
  const bool numbered = stem.size() == 4 &&
                        (stem.rfind("com", 0) == 0 || stem.rfind("lpt", 0) == 0) &&
                        stem[3] >= '1' && stem[3] <= '9';
  // "Aux .txt" arrives here as "aux" and is reported as AUX.
  if (numbered || stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") {
    for (char& c : stem) c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    return "it is the name of the device " + stem;
  }
  return std::nullopt;
}

bool WindowsPathTooLong(std::string_view path) {
  // A path of 256 units makes exactly 260 and fits; 257 is too long.
  return 3 + Utf8ToUtf16(path).size() + 1 > kMaxWindowsPathUnits;  // "D:\", the path, NUL
}

}  // namespace dubrel
