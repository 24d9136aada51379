// The yardstick decode: JCS_RGB output, one row at a time, warnings ignored.
#include "jpeg/reference_decode.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace dubrel::test {

namespace {

// pub has to stay the first member: libjpeg knows only its address, and Jump casts that back to
// TErrors to reach the jump buffer.
struct TErrors {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, so control goes back to the setjmp in Decode.
void Jump(j_common_ptr info) { std::longjmp(reinterpret_cast<TErrors*>(info->err)->jump, 1); }
void Quiet(j_common_ptr, int) {}

// Kept apart so that nothing with a destructor lives in the frame that longjmp returns to.
int Decode(jpeg_decompress_struct& info, TErrors& errors, TReferenceDecode& result,
           std::vector<JSAMPLE>& row) {
  // setjmp gives 0 on the direct call and 1 after Jump, when msg_code holds the error. Rows stored
  // before it survive, because result belongs to the caller.
  if (setjmp(errors.jump)) return errors.pub.msg_code;
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  result.pixels = TImageData(int(info.output_width), int(info.output_height));
  row.resize(std::size_t(info.output_width) * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    const int y = int(info.output_scanline);
    // A row withheld without a library error ends the decode with -1, distinct from the finished
    // 0.
    if (jpeg_read_scanlines(&info, rows, 1) != 1) return -1;
    for (int x = 0; x < int(info.output_width); ++x)
      result.pixels.SetPixel(x, y, OpaquePixel(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    // Advances only after a whole row is stored: an error while reading row 5 leaves rows at 5.
    result.rows = y + 1;
  }
  jpeg_finish_decompress(&info);
  return 0;
}

}  // namespace

TReferenceDecode ReferenceDecode(const std::vector<std::uint8_t>& jpeg) {
  jpeg_decompress_struct info{};
  TErrors errors{};
  info.err = jpeg_std_error(&errors.pub);
  // jpeg_std_error fills in all the handlers, so the replacements must follow it.
  errors.pub.error_exit = Jump;
  errors.pub.emit_message = Quiet;
  jpeg_create_decompress(&info);
  // The source is read in place, not copied, so jpeg must live until the decoder is destroyed.
  jpeg_mem_src(&info, jpeg.data(), jpeg.size());
  TReferenceDecode result;
  std::vector<JSAMPLE> row;
  result.error = Decode(info, errors, result, row);
  jpeg_destroy_decompress(&info);
  return result;
}

}  // namespace dubrel::test
