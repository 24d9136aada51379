// Writes autorun.inf in the bytes Windows reads it in.
#include "tools/autorun_inf.h"

#include "tools/utf16_text.h"

namespace dubrel {

std::vector<std::uint8_t> MakeAutorunInf(const std::string& title_utf8, const std::string& icon) {
  std::u16string text = u"[AutoRun]\r\nopen=dubrel.exe\r\nicon=" + Utf8ToUtf16(icon) + u"\r\n";
  if (!title_utf8.empty()) {
    const std::u16string title = Utf8ToUtf16(title_utf8);
    text += u"label=" + CutUtf16(title, kMaxAutorunLabelUnits) + u"\r\n";
    text += u"action=" + title + u"\r\n";
  }
  text += u"UseAutoPlay=1\r\n";

  bool ascii = true;
  for (char16_t unit : text) ascii = ascii && unit < 0x80;
  std::vector<std::uint8_t> bytes;
  if (ascii) {
    for (char16_t unit : text) bytes.push_back(std::uint8_t(unit));
    return bytes;
  }
  bytes = {0xFF, 0xFE};
  for (char16_t unit : text) {
    bytes.push_back(std::uint8_t(unit & 0xFF));
    bytes.push_back(std::uint8_t(unit >> 8));
  }
  return bytes;
}

}  // namespace dubrel
