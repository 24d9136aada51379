// Character set decisions and conversions for the configuration file.
#include "config/ini_encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "config/text_bytes.h"

namespace dubrel {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

class TIconv {
 public:
  TIconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  // The object owns its handle; a copy would close the same one a second time.
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  ~TIconv() {
    if (IsOpen()) iconv_close(handle_);
  }

  // iconv_open reports failure as -1 cast to the handle type, not as null.
  bool IsOpen() const { return handle_ != iconv_t(-1); }
  iconv_t Handle() const { return handle_; }

 private:
  iconv_t handle_;
};

// The whole text converted, or nothing when any byte of it does not convert.
std::optional<std::string> Convert(const std::string& text, const char* to, const char* from) {
  TIconv converter(to, from);
  if (!converter.IsOpen()) return std::nullopt;
  // The extra 16 bytes keep the buffer from being empty, so doubling it really makes it grow.
  std::string out(text.size() * 2 + 16, '\0');
  char* in_pointer = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  std::size_t written = 0;
  while (true) {
    // Taken afresh in each pass, since resize may move the buffer. The input pointer and count
    // carry over, so iconv resumes where it stopped.
    char* out_pointer = out.data() + written;
    std::size_t out_left = out.size() - written;
    std::size_t result = iconv(converter.Handle(), &in_pointer, &in_left, &out_pointer, &out_left);
    written = out.size() - out_left;
    if (result != std::size_t(-1)) break;
    // E2BIG only means that the output is full. Other errors, such as invalid or broken-off input,
    // discard the whole conversion.
    if (errno != E2BIG) return std::nullopt;
    out.resize(out.size() * 2);
  }
  // Drops the unused zero bytes at the end.
  out.resize(written);
  return out;
}

}  // namespace

bool LocaleIsUtf8() {
  std::string_view codeset = nl_langinfo(CODESET);
  return AsciiEqualNoCase(codeset, "UTF-8") || AsciiEqualNoCase(codeset, "UTF8");
}

std::string DecodeIniBytes(std::string bytes, bool locale_is_utf8) {
  std::string_view view = bytes;
  if (view.starts_with(kUtf8Bom)) return bytes.substr(kUtf8Bom.size());
  if (!locale_is_utf8) return bytes;
  if (view.starts_with(kUtf16LeBom) || view.starts_with(kUtf16BeBom)) {
    // "UTF-16" reads the byte-order mark and drops it.
    if (auto text = Convert(bytes, "UTF-8", "UTF-16")) return *std::move(text);
    return bytes;
  }
  // This test must come before the GB18030 attempt: many UTF-8 texts also convert as GB18030, but
  // into the wrong characters.
  if (IsValidUtf8(bytes)) return bytes;
  if (auto text = Convert(bytes, "UTF-8", "GB18030")) return *std::move(text);
  return bytes;
}

}  // namespace dubrel
