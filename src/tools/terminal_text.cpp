// Escaping text that goes to a terminal.
#include "tools/terminal_text.h"

#include <cstdio>

#include "base/text_bytes.h"
#include "base/text_encoding.h"

namespace dubrel {

namespace {

void AppendEscape(std::string& out, unsigned value) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", value);
  out += escaped;
}

bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

}  // namespace

std::string TerminalText(std::string_view text) {
  // In a UTF-8 locale an invalid byte is shown as it is rather than guessed at; text of a
  // legacy locale is decoded as the window would show it.
  const std::string utf8 = LocaleIsUtf8() ? std::string(text) : ToUtf8(text);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    TUtf8Char c = DecodeUtf8(utf8, at);
    if (c.length == 0) {
      AppendEscape(out, static_cast<unsigned char>(utf8[at]));
      ++at;
      continue;
    }
    if (IsControl(c.code)) AppendEscape(out, unsigned(c.code));
    else out.append(utf8, at, c.length);
    at += c.length;
  }
  return out;
}

}  // namespace dubrel
