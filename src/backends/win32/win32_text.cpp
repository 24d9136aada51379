// Character sets for the system seam through the code-page conversions of Windows.
#include <windows.h>

#include <cstdlib>
#include <string_view>

#include "backends/win32/win32_wide.h"
#include "platform/system.h"

namespace dubrel {

namespace {

// The code page a converter name stands for, or 0 for one Windows lacks a number for.
UINT CodePageOf(std::string_view name) {
  struct TNamed {
    std::string_view name;
    UINT code_page;
  };
  static constexpr TNamed kNamed[] = {
      {"UTF-8", CP_UTF8}, {"GB18030", 54936}, {"BIG5", 950},
      {"JOHAB", 1361},    {"MACINTOSH", 10000},
  };
  for (const TNamed& named : kNamed) {
    if (name == named.name) return named.code_page;
  }
  if (name.starts_with("CP")) return UINT(std::strtoul(std::string(name.substr(2)).c_str(), nullptr, 10));
  return 0;
}

}  // namespace

struct TTextConverter::TState {
  UINT code_page;
};

TTextConverter::TTextConverter(const std::string& charset) {
  const UINT code_page = CodePageOf(charset);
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

}  // namespace dubrel
