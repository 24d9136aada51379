// Quoting texts for test names.
#include "support/printing.h"

#include <cctype>
#include <cstdint>

namespace dubrel::testing {

namespace {

// Makes raw bytes printable for test output. Quoted asks IsUtf8 about the whole text before it
// escapes byte by byte, while TestNameFrom replaces bytes without looking at the encoding. IsUtf8
// goes by the bit patterns of lead and continuation bytes, and an empty text passes.
bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = std::uint8_t(bytes[i]);
    // 0xE4 >> 4 is 0xE, so three bytes are expected; a continuation byte in lead position, such as
    // 0x80, matches no pattern and gives 0.
    const std::size_t length = lead < 0x80         ? 1
                               : lead >> 5 == 0x6  ? 2
                               : lead >> 4 == 0xE  ? 3
                               : lead >> 3 == 0x1E ? 4
                                                   : 0;
    // Checked before the inner loop, which would otherwise read past the end of a sequence cut
    // short.
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (std::uint8_t(bytes[i + k]) >> 6 != 0x2) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

std::string Quoted(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Decided once for the whole text: a single stray byte makes all the high bytes come out as
  // escapes.
  const bool keep_high_bytes = IsUtf8(bytes);
  std::string out = "\"";
  for (char c : bytes) {
    // Where char is signed, a high byte would be negative, and both the range tests and the index
    // into kHex would go wrong.
    const auto byte = std::uint8_t(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '"' || c == '\\') {
      out += {'\\', c};
    } else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !keep_high_bytes)) {
      out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string TestNameFrom(std::string_view text) {
  std::string name(text);
  for (char& c : name) {
    // isalnum is undefined for negative values, hence the cast. Different texts can end up with
    // one name: "a-b" and "a.b" both give "a_b".
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

}  // namespace dubrel::testing
