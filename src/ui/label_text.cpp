// Mnemonic prefixes of label captions.
#include "ui/label_text.h"

namespace dubrel {

TLabelText ParseMnemonics(const std::string& caption) {
  TLabelText result;
  result.text.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      result.text += caption[i];
      continue;
    }
    if (i + 1 == caption.size()) break;
    if (caption[i + 1] == '&') {
      result.text += '&';
      ++i;
    } else {
      // The offset counts in the drawn text, not the caption, and the next round appends the
      // character itself: "A&&B&C" gives "A&BC" with offset 3.
      result.underline_at = int(result.text.size());
    }
  }
  return result;
}

}  // namespace dubrel
