// PNG output through libpng.
#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace dubrel::e2e {

// Converts between packed pixels in memory and PNG files. WritePng goes through libpng's row
// interface and drops the top byte of each pixel, while ReadPng uses the simplified interface and
// keeps alpha. The caller of WritePng must pass at least width times height pixels, rows top down;
// failure is reported as false.
bool WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width,
              int height) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // An error inside the libpng calls below jumps back to this point with a non-zero value, so it
  // must be set up before the first of them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(std::size_t(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
      // The shifts pick out red, green and blue: 0x1E6E46 becomes the bytes 1E, 6E, 46.
      row[std::size_t(x) * 3] = png_byte(p >> 16);
      row[std::size_t(x) * 3 + 1] = png_byte(p >> 8);
      row[std::size_t(x) * 3 + 2] = png_byte(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

PngImage ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_BGRA;  // little-endian words of 0xAARRGGBB
  PngImage read;
  read.width = int(image.width);
  read.height = int(image.height);
  // The size is known once the header has been read, and the buffer must have it before the pixels
  // are decoded into it.
  read.argb.resize(std::size_t(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, read.argb.data(), 0, nullptr)) return {};
  return read;
}

}  // namespace dubrel::e2e
