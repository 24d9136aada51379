// Record text (UTF-16, or 8-bit in a font's character set) to UTF-8, character by character.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace dubrel {

struct TTextChar {
  std::string utf8;
  int units = 1;  // code units of the source taken by this character (bytes or UTF-16 units)
};

// The iconv name of a font character set's code page.
const char* CharsetEncoding(std::uint8_t charset);

std::vector<TTextChar> DecodeUtf16(std::span<const std::uint16_t> units);

// An open iconv conversion to UTF-8; invalid when iconv lacks the source encoding.
class TIconv {
 public:
  explicit TIconv(const char* from_encoding);
  TIconv(TIconv&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  TIconv& operator=(TIconv&&) = delete;
  ~TIconv();

  bool Valid() const { return handle_ != nullptr; }
  void* Handle() const { return handle_; }  // the iconv_t

 private:
  void* handle_ = nullptr;
};

// Holds one converter per character set met during a playback.
class TTextDecoder {
 public:
  // Bytes that the code page does not define become U+FFFD.
  std::vector<TTextChar> Decode(std::span<const std::uint8_t> bytes, std::uint8_t charset);

 private:
  const TIconv& Converter(std::uint8_t charset);
  std::map<std::uint8_t, TIconv> converters_;
};

void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace dubrel
