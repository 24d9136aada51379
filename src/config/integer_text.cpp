// Decoding of configured integers.
#include "config/integer_text.h"

#include <algorithm>

#include "base/text_bytes.h"

namespace dubrel {

namespace {

// The length of the hexadecimal introducer at the start of `text`, 0 when there is none.
std::size_t HexIntroducerLength(std::string_view text) {
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) return 1;
  if (text.starts_with("0x") || text.starts_with("0X")) return 2;
  return 0;
}

// Expects the sign and introducer already stripped; a bare "$" arrives empty and is rejected.
std::optional<std::uint32_t> DecodeHexMagnitude(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  int significant = 0;
  for (char c : digits) {
    int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    // Leading zeros are not counted: 00000000FF gives 255, while 100000000 has nine significant
    // digits and is refused before the shift would drop its top one.
    if (significant > 0 || digit != 0) ++significant;
    if (significant > 8) return std::nullopt;
    value = value << 4 | std::uint32_t(digit);
  }
  return value;
}

std::optional<std::uint32_t> DecodeDecimalMagnitude(std::string_view digits, std::uint32_t limit) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + std::uint64_t(c - '0');
    if (value > limit) return std::nullopt;
  }
  return std::uint32_t(value);
}

}  // namespace

std::optional<std::int32_t> DecodeInteger(std::string_view text) {
  // For empty or all-space text the search returns npos; min turns that into the full length, as
  // remove_prefix must not exceed it.
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  bool negative = false;
  if (text.starts_with('+') || text.starts_with('-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::optional<std::uint32_t> magnitude;
  if (std::size_t introducer = HexIntroducerLength(text)) {
    magnitude = DecodeHexMagnitude(text.substr(introducer));
  } else {
    // The negative range reaches one further, so 2147483648 passes only after a minus sign.
    magnitude = DecodeDecimalMagnitude(text, negative ? 2147483648u : 2147483647u);
  }
  if (!magnitude) return std::nullopt;
  // Unsigned arithmetic wraps as the 32-bit registers do: -$80000000 stays -2147483648.
  std::uint32_t bits = negative ? 0u - *magnitude : *magnitude;
  // Reinterprets the bits as signed: -$FFFFFFFF becomes 1.
  return std::int32_t(bits);
}

}  // namespace dubrel
