// Byte-order marks, UTF-16 and the character-set fallback, over the system's converters.
#include "base/text_encoding.h"

#include <optional>
#include <vector>

#include "base/system.h"
#include "base/text_bytes.h"

namespace dubrel {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Every character that converts, and U+FFFD for each byte that begins none.
std::string DecodeLeniently(std::string_view bytes, const TTextConverter& converter) {
  // The piecewise search below runs only when the text as a whole does not convert.
  if (auto whole = converter.Convert(bytes)) return *std::move(whole);
  std::string out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t taken = 0;
    // No character set here has characters longer than four bytes.
    for (std::size_t length = 1; length <= 4 && at + length <= bytes.size(); ++length) {
      if (auto text = converter.Convert(bytes.substr(at, length))) {
        out += *text;
        taken = length;
        break;
      }
    }
    if (taken == 0) {
      const auto byte = static_cast<unsigned char>(bytes[at]);
      // When the converter is not valid, ASCII bytes are still copied as they are, so plain text
      // stays readable and only the other bytes are replaced.
      if (!converter.Valid() && byte < 0x80) out += char(byte);
      else AppendUtf8(out, kReplacement);
      // Just one byte is given up, so decoding resumes at the very next one and the loop still
      // moves on.
      taken = 1;
    }
    at += taken;
  }
  return out;
}

std::string Utf16FileToUtf8(std::string_view bytes, bool big_endian) {
  // The division leaves an odd last byte out, which keeps 2 * i + 1 in range below.
  std::vector<std::uint16_t> units(bytes.size() / 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    // The bytes 41 00 are 0x0041 in little-endian order and 0x4100 in big-endian order.
    units[i] = big_endian ? std::uint16_t(first << 8 | second) : std::uint16_t(second << 8 | first);
  }
  std::string text = Utf16ToUtf8(units);
  if (bytes.size() % 2 != 0) AppendUtf8(text, kReplacement);  // half a code unit
  return text;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  // Surrogates and values from 0x110000 up have no UTF-8 form. Replacing them here lets
  // Utf16ToUtf8 pass a lone surrogate on without a check of its own.
  if ((c >= 0xD800 && c <= 0xDFFF) || c >= 0x110000) c = kReplacement;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC becomes E2 82 AC: the top four bits, then two groups of six.
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::string Utf16ToUtf8(std::span<const std::uint16_t> units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t code = units[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
      // step of i skips the second half.
      code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, code);
  }
  return out;
}

bool LocaleIsUtf8() {
  const std::string charset = LocaleCharset();
  return AsciiEqualNoCase(charset, "UTF-8") || AsciiEqualNoCase(charset, "UTF8");
}

std::string DecodeMenuBytes(std::string bytes, bool locale_is_utf8) {
  std::string_view view = bytes;
  if (view.starts_with(kUtf8Bom)) return bytes.substr(kUtf8Bom.size());
  if (view.starts_with(kUtf16LeBom)) return Utf16FileToUtf8(view.substr(2), false);
  if (view.starts_with(kUtf16BeBom)) return Utf16FileToUtf8(view.substr(2), true);
  if (!locale_is_utf8 || IsValidUtf8(bytes)) return bytes;
  // If the converter gives no result, the bytes go back unchanged and no U+FFFD is put in.
  if (auto text = TTextConverter(LegacyCharset()).Convert(bytes)) return *std::move(text);
  return bytes;
}

std::string ToUtf8(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return DecodeLeniently(bytes, TTextConverter(LegacyCharset()));
}

std::string ToUtf8(std::string_view bytes, int& byte_offset) {
  // Valid text is not rewritten, so byte_offset is already right.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  const TTextConverter converter(LegacyCharset());
  // An offset outside the text is left alone, and the text is converted in one piece.
  if (byte_offset < 0 || std::size_t(byte_offset) > bytes.size()) {
    return DecodeLeniently(bytes, converter);
  }
  // Converting both sides apart makes the length of head the new offset. An offset inside a
  // character would split it, and neither half would decode as that character.
  std::string head = DecodeLeniently(bytes.substr(0, std::size_t(byte_offset)), converter);
  std::string tail = DecodeLeniently(bytes.substr(std::size_t(byte_offset)), converter);
  byte_offset = int(head.size());
  return head + tail;
}

}  // namespace dubrel
