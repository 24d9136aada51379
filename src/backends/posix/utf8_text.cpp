// Decoding the locale's bytes into UTF-8, never failing.
#include "backends/posix/utf8_text.h"

#include <glib.h>
#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace dubrel {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

class TIconv {
 public:
  explicit TIconv(const char* from) : cd_(iconv_open("UTF-8", from)) {}
  ~TIconv() {
    if (Valid()) iconv_close(cd_);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  bool Valid() const { return cd_ != iconv_t(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

bool IsUtf8(std::string_view bytes) {
  return g_utf8_validate_len(bytes.data(), bytes.size(), nullptr);
}

// The character set that text which is not UTF-8 is read in. A UTF-8 or ASCII locale says
// nothing about such text; menus that are not UTF-8 were mostly written on Chinese systems.
std::string FallbackCharset() {
  std::string codeset = nl_langinfo(CODESET);
  std::string plain;
  for (char c : codeset) {
    if (c != '-' && c != '_') plain += char(std::toupper(static_cast<unsigned char>(c)));
  }
  if (plain.empty() || plain == "UTF8" || plain == "ASCII" || plain == "USASCII" ||
      plain == "ANSIX3.41968")
    return "GB18030";
  return codeset;
}

// Converts with iconv; a byte that does not decode becomes one U+FFFD and decoding goes on
// after it.
std::string Decode(std::string_view bytes, const std::string& charset) {
  TIconv converter(charset.c_str());
  std::string out;
  if (!converter.Valid()) {
    for (unsigned char c : bytes) {
      if (c < 0x80) out += char(c);
      else out += kReplacement;
    }
    return out;
  }
  out.resize(bytes.size() * 3 + 16);
  char* in = const_cast<char*>(bytes.data());  // iconv's prototype; it only reads the input
  size_t in_left = bytes.size();
  size_t used = 0;
  while (in_left > 0) {
    char* dest = out.data() + used;
    size_t out_left = out.size() - used;
    size_t result = iconv(converter.Get(), &in, &in_left, &dest, &out_left);
    used = out.size() - out_left;
    if (result != size_t(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ or a truncated sequence at the end: replace one byte and start afresh.
    if (out.size() - used < kReplacement.size()) out.resize(out.size() * 2);
    std::copy(kReplacement.begin(), kReplacement.end(), out.begin() + used);
    used += kReplacement.size();
    ++in;
    --in_left;
    iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(used);
  return out;
}

}  // namespace

std::string ToUtf8(std::string_view bytes) {
  if (IsUtf8(bytes)) return std::string(bytes);
  return Decode(bytes, FallbackCharset());
}

std::string ToUtf8(std::string_view bytes, int& byte_offset) {
  if (IsUtf8(bytes)) return std::string(bytes);
  std::string charset = FallbackCharset();
  if (byte_offset < 0 || std::size_t(byte_offset) > bytes.size()) return Decode(bytes, charset);
  std::string head = Decode(bytes.substr(0, std::size_t(byte_offset)), charset);
  std::string tail = Decode(bytes.substr(std::size_t(byte_offset)), charset);
  byte_offset = int(head.size());
  return head + tail;
}

}  // namespace dubrel
