// Test JPEG files from libjpeg's compressor, written to memory.
#include "jpeg/jpeg_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace dubrel::test {

namespace {

// Must agree with InputComponents for each input: libjpeg reads every pixel of a row as that many
// samples in this colour space. Rgb takes the default in both.
J_COLOR_SPACE InputSpace(TJpegInput input) {
  switch (input) {
    case TJpegInput::Gray: return JCS_GRAYSCALE;
    case TJpegInput::Cmyk: return JCS_CMYK;
    default: return JCS_RGB;
  }
}

int InputComponents(TJpegInput input) {
  switch (input) {
    case TJpegInput::Gray: return 1;
    case TJpegInput::Cmyk: return 4;
    default: return 3;
  }
}

// Offset of the 0xFF that starts the closing FF D9 marker, so a 100-byte file gives 98. A file
// that ends in anything else aborts the test program, since both callers splice bytes at this
// offset.
std::size_t EndOfImage(const std::vector<std::uint8_t>& jpeg) {
  if (jpeg.size() < 4 || jpeg[jpeg.size() - 2] != 0xFF || jpeg[jpeg.size() - 1] != 0xD9)
    std::abort();
  return jpeg.size() - 2;
}

}  // namespace

std::vector<std::uint8_t> WriteJpeg(const TJpegRecipe& recipe) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);  // a fixed recipe never fails; if it did, it exits
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg keeps the addresses of buffer and size and allocates the output itself, so both
  // variables have to outlive the compression.
  jpeg_mem_dest(&info, &buffer, &size);

  const int components = InputComponents(recipe.input);
  info.image_width = JDIMENSION(recipe.width);
  info.image_height = JDIMENSION(recipe.height);
  info.input_components = components;
  info.in_color_space = InputSpace(recipe.input);
  // The defaults depend on in_color_space, so it is set first. Everything below overrides them and
  // has to come after.
  jpeg_set_defaults(&info);
  if (recipe.input == TJpegInput::Cmyk) {
    jpeg_set_colorspace(&info, recipe.ycck ? JCS_YCCK : JCS_CMYK);
    // Comes after jpeg_set_colorspace, which sets this flag itself and would undo the recipe's
    // choice.
    info.write_Adobe_marker = recipe.adobe_marker;
  }
  jpeg_set_quality(&info, recipe.quality, TRUE);
  // No subsampling, so that every pixel keeps its own colour.
  for (int i = 0; i < info.num_components; ++i) {
    info.comp_info[i].h_samp_factor = 1;
    info.comp_info[i].v_samp_factor = 1;
  }
  // The scan script is built from the component count and JPEG colour space, so both must be final
  // here.
  if (recipe.progressive) jpeg_simple_progression(&info);

  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(std::size_t(recipe.width) * components);
  while (info.next_scanline < info.image_height) {
    const int y = int(info.next_scanline);
    for (int x = 0; x < recipe.width; ++x) {
      // The recipe's function must be set and return at least as many samples as there are
      // components; memcpy reads that many unchecked.
      const std::vector<std::uint8_t> sample = recipe.sample(x, y);
      std::memcpy(&row[std::size_t(x) * components], sample.data(), std::size_t(components));
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // buffer and size are final only once compression has finished. Destroying the compressor does
  // not release the buffer, hence the copy here and the free below.
  std::vector<std::uint8_t> jpeg(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return jpeg;
}

std::vector<std::uint8_t> RepeatLastScan(const std::vector<std::uint8_t>& jpeg, int copies) {
  const std::size_t end = EndOfImage(jpeg);
  // Searches backwards for FF DA, the start-of-scan marker. Compressed data cannot imitate it,
  // because a 0xFF data byte is followed by a stuffed 00. The loop stops on the DA byte, and the
  // step after it moves back to the FF.
  std::size_t scan = end;
  while (scan > 0 && !(jpeg[scan - 1] == 0xFF && jpeg[scan] == 0xDA)) --scan;
  if (scan == 0) std::abort();
  --scan;
  std::vector<std::uint8_t> result(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(end));
  // The original scan is already in result, so copies = 2 gives three scans in a row and 0 gives
  // the input back.
  for (int i = 0; i < copies; ++i)
    result.insert(result.end(), jpeg.begin() + std::ptrdiff_t(scan),
                  jpeg.begin() + std::ptrdiff_t(end));
  result.insert(result.end(), {0xFF, 0xD9});
  return result;
}

std::vector<std::uint8_t> InsertBeforeEnd(const std::vector<std::uint8_t>& jpeg,
                                          const std::vector<std::uint8_t>& segment) {
  std::vector<std::uint8_t> result = jpeg;
  // The offset is measured on jpeg but applied to result, which is still an identical copy at this
  // point.
  result.insert(result.begin() + std::ptrdiff_t(EndOfImage(jpeg)), segment.begin(), segment.end());
  return result;
}

}  // namespace dubrel::test
