// A libjpeg decompression over bytes in memory whose library errors come out as Exception.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <type_traits>

#include <jpeglib.h>

namespace dubrel {

// Throws Exception "JPEG error #<code>", code being one of the library's message numbers.
[[noreturn]] void RaiseJpegError(int code);

class TJpegDecompressor {
 public:
  // The bytes must outlive the decompressor; they must not be empty.
  explicit TJpegDecompressor(std::span<const std::uint8_t> bytes);
  ~TJpegDecompressor();
  TJpegDecompressor(const TJpegDecompressor&) = delete;
  TJpegDecompressor& operator=(const TJpegDecompressor&) = delete;

  jpeg_decompress_struct& Info() { return info_; }

  // Runs calls into the library. A library error jumps back out of them and is thrown from
  // here, so the calls must not create objects with destructors: the jump skips those.
  template <class Calls>
  void Run(Calls&& calls) {
    RunGuarded([](void* c) { (*static_cast<std::remove_reference_t<Calls>*>(c))(); }, &calls);
  }

  // More scans than any encoder writes: beyond this a progressive file is taken for an
  // attempt to keep the decoder busy, since every scan walks the whole coefficient store.
  static constexpr int kMaxScans = 500;

 private:
  struct TErrorManager {
    jpeg_error_mgr pub;  // first, so the library's pointer to it is a pointer to us
    std::jmp_buf jump;
  };

  void RunGuarded(void (*thunk)(void*), void* calls);
  static void ErrorExit(j_common_ptr info);

  jpeg_decompress_struct info_{};
  TErrorManager error_{};
  jpeg_progress_mgr progress_{};
};

}  // namespace dubrel
