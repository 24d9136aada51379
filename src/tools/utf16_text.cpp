// UTF-8 to UTF-16, strict about what UTF-8 allows.
#include "tools/utf16_text.h"

namespace dubrel {

namespace {

// The code point that starts at text[at], advancing at past it; U+FFFD for a byte that
// starts no valid sequence, which is then passed alone.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = lead < 0x80                   ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
  if (length == 1) return text[at++];
  char32_t code = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
  bool valid = length != 0 && at + length <= text.size();
  for (std::size_t i = 1; valid && i < length; ++i) {
    valid = (byte(at + i) & 0xC0) == 0x80;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and code points beyond U+10FFFF.
  valid = valid && !(length == 3 && code < 0x800) && !(length == 4 && code < 0x10000) &&
          !(code >= 0xD800 && code < 0xE000) && code <= 0x10FFFF;
  if (!valid) {
    ++at;
    return 0xFFFD;
  }
  at += length;
  return code;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t code = NextCodePoint(utf8, at);
    if (code < 0x10000) {
      out.push_back(char16_t(code));
    } else {
      code -= 0x10000;
      out.push_back(char16_t(0xD800 + (code >> 10)));
      out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
    }
  }
  return out;
}

std::u16string CutUtf16(const std::u16string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // A high surrogate last would lose its partner.
  if (limit > 0 && text[limit - 1] >= 0xD800 && text[limit - 1] < 0xDC00) --limit;
  return text.substr(0, limit);
}

}  // namespace dubrel
