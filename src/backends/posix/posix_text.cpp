// Character sets for the system seam, through iconv.
#include <iconv.h>
#include <langinfo.h>

#include <cerrno>

#include "base/system.h"

namespace dubrel {

struct TTextConverter::TState {
  iconv_t handle;
};

TTextConverter::TTextConverter(const std::string& charset) {
  const iconv_t handle = iconv_open("UTF-8", charset.c_str());
  if (handle != iconv_t(-1)) state_.reset(new TState{handle});
}

TTextConverter::TTextConverter(TTextConverter&&) noexcept = default;
TTextConverter& TTextConverter::operator=(TTextConverter&&) noexcept = default;

TTextConverter::~TTextConverter() {
  if (state_) iconv_close(state_->handle);
}

bool TTextConverter::Valid() const { return state_ != nullptr; }

std::optional<std::string> TTextConverter::Convert(std::string_view bytes) const {
  if (!state_) return std::nullopt;
  iconv(state_->handle, nullptr, nullptr, nullptr, nullptr);
  std::string out(bytes.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());  // iconv's prototype; it only reads the input
  std::size_t in_left = bytes.size();
  std::size_t written = 0;
  for (;;) {
    char* dest = out.data() + written;
    std::size_t out_left = out.size() - written;
    const std::size_t result = iconv(state_->handle, &in, &in_left, &dest, &out_left);
    written = out.size() - out_left;
    if (result != std::size_t(-1)) break;
    if (errno != E2BIG) return std::nullopt;
    out.resize(out.size() * 2);
  }
  out.resize(written);
  return out;
}

std::string LocaleCharset() { return nl_langinfo(CODESET); }

// A UTF-8 or ASCII locale says nothing about text that is not UTF-8; menus that are not
// UTF-8 were mostly written on Chinese systems.
std::string LegacyCharset() {
  std::string plain;
  for (char c : LocaleCharset()) {
    if (c >= 'A' && c <= 'Z') plain += char(c - 'A' + 'a');
    else if (c != '-' && c != '_') plain += c;
  }
  if (plain.empty() || plain == "utf8" || plain == "ascii" || plain == "usascii" ||
      plain == "ansix3.41968")
    return "GB18030";
  return LocaleCharset();
}

// The shortest run of bytes that converts is one character: no character set here has
// characters longer than four bytes.
std::size_t LegacyCharacterCut(std::string_view text, std::size_t limit) {
  const TTextConverter converter(LegacyCharset());
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length = 1;
    while (length <= 4 && at + length <= text.size() &&
           !converter.Convert(text.substr(at, length))) {
      ++length;
    }
    if (length > 4 || at + length > text.size()) length = 1;
    if (at + length > limit) break;
    at += length;
  }
  return at;
}

}  // namespace dubrel
