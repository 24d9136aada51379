// Character set conversion of record text through iconv.
#include "graphics/metafile/text_decoding.h"

#include <cerrno>

#include <iconv.h>

namespace dubrel {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
const iconv_t kNoConverter = iconv_t(-1);
}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) c = kReplacement;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    AppendUtf8(out, kReplacement);
  }
}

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

TIconv::TIconv(const char* from_encoding) {
  iconv_t handle = iconv_open("UTF-8", from_encoding);
  if (handle != kNoConverter) handle_ = handle;
}

TIconv::~TIconv() {
  if (handle_) iconv_close(iconv_t(handle_));
}

const TIconv& TTextDecoder::Converter(std::uint8_t charset) {
  auto found = converters_.find(charset);
  if (found == converters_.end()) {
    found = converters_.emplace(charset, TIconv(CharsetEncoding(charset))).first;
  }
  return found->second;
}

std::vector<TTextChar> TTextDecoder::Decode(std::span<const std::uint8_t> bytes,
                                            std::uint8_t charset) {
  std::vector<TTextChar> chars;
  const TIconv& iconv_converter = Converter(charset);
  iconv_t converter = iconv_converter.Valid() ? iconv_t(iconv_converter.Handle()) : nullptr;
  std::size_t at = 0;
  while (at < bytes.size()) {
    TTextChar c;
    if (!converter) {
      AppendUtf8(c.utf8, bytes[at]);  // Latin-1 when even iconv has no code page
      chars.push_back(std::move(c));
      ++at;
      continue;
    }
    // Feed one byte more at a time until a whole character converts: this finds the
    // length of multi-byte characters without knowing each code page's lead bytes.
    bool converted = false;
    for (std::size_t length = 1; length <= 4 && at + length <= bytes.size(); ++length) {
      char out[16];
      char* in_ptr = const_cast<char*>(reinterpret_cast<const char*>(bytes.data() + at));
      std::size_t in_left = length;
      char* out_ptr = out;
      std::size_t out_left = sizeof out;
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
      std::size_t result = iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left);
      if (result != std::size_t(-1) && in_left == 0) {
        c.utf8.assign(out, out_ptr);
        c.units = int(length);
        converted = true;
        break;
      }
      if (errno != EINVAL) break;  // an invalid sequence, not an incomplete one
    }
    if (!converted) AppendUtf8(c.utf8, kReplacement);
    at += c.units;
    chars.push_back(std::move(c));
  }
  return chars;
}

}  // namespace dubrel
