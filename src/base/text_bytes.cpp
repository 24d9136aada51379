// Byte-level text helpers of the configuration reader.
#include "base/text_bytes.h"

#include "base/system.h"

namespace dubrel {

namespace {

// Bytes from 0x80 up pass unchanged, so folding cannot damage a multi-byte UTF-8 character.
char AsciiLowerChar(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLowerChar(c);
  return lower;
}

bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLowerChar(a[i]) != AsciiLowerChar(b[i])) return false;
  }
  return true;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

TUtf8Char DecodeUtf8(std::string_view text, std::size_t at) {
  const unsigned char lead = text[at];
  std::size_t length;
  char32_t code;
  if (lead < 0x80) {
    return {lead, 1};
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    // Continuation bytes, C0 and C1 (which could only begin overlong forms) and F5 to FF end here,
    // so the overlong check below needs no two-byte case.
    return {};
  }
  // A character broken off by the end of the text is invalid; this also keeps the reads below in
  // range.
  if (text.size() - at < length) return {};
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char byte = text[at + k];
    if (!IsContinuationByte(byte)) return {};
    // Each continuation byte adds six bits: E4 B8 AD gives 0x4, then 0x138, then 0x4E2D.
    code = code << 6 | (byte & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
  if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
      (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
    return {};
  }
  return {code, length};
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = DecodeUtf8(text, i).length;
    // Length 0 means no valid character; without this exit the loop would stand still.
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string_view CutToBytes(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // The text is longer than the limit here, so text[cut] exists: it is the first byte dropped.
  // While it continues a character, the cut moves back. With limit 4, two three-byte characters
  // are cut to 3 bytes.
  std::size_t cut = limit;
  if (IsValidUtf8(text)) {
    while (cut > 0 && IsContinuationByte(text[cut])) --cut;
    return text.substr(0, cut);
  }
  return text.substr(0, LegacyCharacterCut(text, limit));
}

}  // namespace dubrel
