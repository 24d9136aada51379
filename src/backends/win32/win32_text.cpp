// Character sets for the system seam through the code-page conversions of Windows.
#include <windows.h>

#include <cstdlib>
#include <string_view>

#include "backends/win32/win32_wide.h"
#include "base/system.h"

namespace dubrel {

namespace {

// The code page a converter name stands for, or 0 for one Windows lacks a number for.
UINT CodePageOf(std::string_view name) {
  struct TNamed {
    std::string_view name;
    UINT code_page;
  };
  static constexpr TNamed kNamed[] = {
      {"UTF-8", CP_UTF8}, {"GB18030", 54936}, {"BIG5", 950}, {"JOHAB", 1361}, {"MACINTOSH", 10000},
  };
  for (const TNamed& named : kNamed) {
    if (name == named.name) return named.code_page;
  }
  if (name.starts_with("CP"))
    return UINT(std::strtoul(std::string(name.substr(2)).c_str(), nullptr, 10));
  return 0;
}

}  // namespace

struct TTextConverter::TState {
  UINT code_page;
};

TTextConverter::TTextConverter(const std::string& charset) {
  UINT code_page = CodePageOf(charset);
  // GB18030 is a superset of 936, which every system has (Wine lacks 54936).
  if (code_page == 54936 && !IsValidCodePage(code_page)) code_page = 936;
  if (code_page != 0 && IsValidCodePage(code_page)) state_.reset(new TState{code_page});
}

TTextConverter::TTextConverter(TTextConverter&&) noexcept = default;
TTextConverter& TTextConverter::operator=(TTextConverter&&) noexcept = default;
TTextConverter::~TTextConverter() = default;

bool TTextConverter::Valid() const { return state_ != nullptr; }

std::optional<std::string> TTextConverter::Convert(std::string_view bytes) const {
  if (!state_) return std::nullopt;
  if (bytes.empty()) return std::string();
  const int length = MultiByteToWideChar(state_->code_page, MB_ERR_INVALID_CHARS, bytes.data(),
                                         int(bytes.size()), nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring wide(std::size_t(length), L'\0');
  MultiByteToWideChar(state_->code_page, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                      wide.data(), length);
  return Narrow(wide);
}

// The program's narrow text is UTF-8 here: every name reaches Windows through the wide API.
std::string LocaleCharset() { return "UTF-8"; }

std::string LegacyCharset() { return "CP" + std::to_string(GetACP()); }

std::size_t LegacyCharacterCut(std::string_view text, std::size_t limit) {
  // CharNextExA stops at a NUL, which is a character of its own here.
  const std::string bytes(text.substr(0, limit + 1));
  const char* begin = bytes.c_str();
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t length =
        bytes[at] == '\0' ? 1 : std::size_t(CharNextExA(CP_ACP, begin + at, 0) - (begin + at));
    if (length == 0) length = 1;
    if (at + length > limit) break;
    at += length;
  }
  return at;
}

}  // namespace dubrel
