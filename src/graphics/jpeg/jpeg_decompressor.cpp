// Error manager, progress guard and memory source of our libjpeg decompressions.
#include "graphics/jpeg/jpeg_decompressor.h"

#include <string>

#include <jerror.h>

#include "base/exception.h"
#include "base/image.h"

namespace dubrel {

namespace {

// The library's working memory beyond our output image: enough for the coefficient store of
// a progressive three-component picture at full resolution of the largest size we accept
// (two bytes a coefficient), plus room for tables and row buffers. A picture that needs more
// fails with the library's "backing store not supported" instead of exhausting memory.
constexpr long kMaxDecoderMemory = long(kMaxPicturePixels * 3 * 2 + (16L << 20));

// Warnings (corrupt data, premature end) are ignored: the library goes on and fills in.
void IgnoreMessage(j_common_ptr, int) {}
void IgnoreOutput(j_common_ptr) {}

void GuardScans(j_common_ptr info) {
  if (info->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > TJpegDecompressor::kMaxScans)
    ERREXIT(info, JERR_BAD_PROGRESSION);
}

}  // namespace

void RaiseJpegError(int code) { throw Exception("JPEG error #" + std::to_string(code)); }

TJpegDecompressor::TJpegDecompressor(std::span<const std::uint8_t> bytes) {
  info_.err = jpeg_std_error(&error_.pub);
  error_.pub.error_exit = ErrorExit;
  error_.pub.emit_message = IgnoreMessage;
  error_.pub.output_message = IgnoreOutput;
  progress_.progress_monitor = GuardScans;
  try {
    Run([&] {
      jpeg_create_decompress(&info_);
      info_.progress = &progress_;
      info_.mem->max_memory_to_use = kMaxDecoderMemory;
      jpeg_mem_src(&info_, bytes.data(), static_cast<unsigned long>(bytes.size()));
    });
  } catch (...) {
    jpeg_destroy_decompress(&info_);
    throw;
  }
}

TJpegDecompressor::~TJpegDecompressor() { jpeg_destroy_decompress(&info_); }

// The library expects error_exit not to return; we jump back into RunGuarded, since a C++
// exception must not unwind through the library's C frames.
void TJpegDecompressor::ErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<TErrorManager*>(info->err)->jump, 1);
}

void TJpegDecompressor::RunGuarded(void (*thunk)(void*), void* calls) {
  if (setjmp(error_.jump) != 0) RaiseJpegError(error_.pub.msg_code);
  thunk(calls);
}

}  // namespace dubrel
