// Record text to UTF-8 through the system's converters.
#include "graphics/metafile/text_decoding.h"

#include <string_view>

#include "base/text_encoding.h"

namespace dubrel {

namespace {
// Turns record text into TTextChar entries, each holding one character's UTF-8 and the number of
// source units it took, so that callers can match per-unit advances to characters. UTF-16 is
// decoded directly, while 8-bit text goes through a converter chosen by the font's character set.
// TTextDecoder makes a converter when its character set is first met and keeps it in a map for
// later calls.
constexpr char32_t kReplacement = 0xFFFD;
}  // namespace

const char* CharsetEncoding(std::uint8_t charset) {
  switch (charset) {
    case 77: return "MACINTOSH";
    case 128: return "CP932";
    case 129: return "CP949";
    case 130: return "JOHAB";
    case 134: return "GB18030";
    case 136: return "BIG5";
    case 161: return "CP1253";
    case 162: return "CP1254";
    case 163: return "CP1258";
    case 177: return "CP1255";
    case 178: return "CP1256";
    case 186: return "CP1257";
    case 204: return "CP1251";
    case 222: return "CP874";
    case 238: return "CP1250";
    case 255: return "CP437";
    default: return "CP1252";  // ANSI, default and symbol fonts
  }
}

std::vector<TTextChar> DecodeUtf16(std::span<const std::uint16_t> units) {
  std::vector<TTextChar> chars;
  for (std::size_t i = 0; i < units.size(); ++i) {
    TTextChar c;
    char32_t code = units[i];
    // A high surrogate joins only with a low one right after it: 0xD83D 0xDE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600 and takes 2 units.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      c.units = 2;
      ++i;
    }
    AppendUtf8(c.utf8, code);
    chars.push_back(std::move(c));
  }
  return chars;
}

const TTextConverter& TTextDecoder::Converter(std::uint8_t charset) {
  auto found = converters_.find(charset);
  if (found == converters_.end()) {
    found = converters_.emplace(charset, TTextConverter(CharsetEncoding(charset))).first;
  }
  return found->second;
}

std::vector<TTextChar> TTextDecoder::Decode(std::span<const std::uint8_t> bytes,
                                            std::uint8_t charset) {
  std::vector<TTextChar> chars;
  const TTextConverter& converter = Converter(charset);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t at = 0;
  while (at < text.size()) {
    TTextChar c;
    if (!converter.Valid()) {
      AppendUtf8(c.utf8, bytes[at]);  // Latin-1 when the system has no such code page
    } else {
      // One byte more at a time until a whole character converts: this finds the length
      // of multi-byte characters without knowing each code page's lead bytes.
      bool converted = false;
      // Four bytes is the longest a GB18030 character gets. In CP932 the character 0x82 0xA0 is
      // found at length 2.
      for (std::size_t length = 1; length <= 4 && at + length <= text.size(); ++length) {
        if (auto utf8 = converter.Convert(text.substr(at, length))) {
          c.utf8 = *std::move(utf8);
          c.units = int(length);
          converted = true;
          break;
        }
      }
      // units is still 1 here, so only one byte is replaced and decoding resumes at the next.
      if (!converted) AppendUtf8(c.utf8, kReplacement);
    }
    at += std::size_t(c.units);
    chars.push_back(std::move(c));
  }
  return chars;
}

}  // namespace dubrel
