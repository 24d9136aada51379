// Makes small JPEG files of known content with libjpeg's compressor, for the reader's tests.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace dubrel::test {

enum class TJpegInput { Rgb, Gray, Cmyk };

struct TJpegRecipe {
  int width = 16;
  int height = 16;
  TJpegInput input = TJpegInput::Rgb;
  // The samples of pixel (x, y): three for RGB, one for gray, four (C, M, Y, K) for CMYK.
  std::function<std::vector<std::uint8_t>(int x, int y)> sample;
  bool ycck = false;         // CMYK input stored as YCCK
  bool adobe_marker = true;  // CMYK and YCCK only: write the Adobe marker
  bool progressive = false;
  int quality = 100;
};

std::vector<std::uint8_t> WriteJpeg(const TJpegRecipe& recipe);

// The file with its last scan repeated: the decoder warns and reads every copy.
std::vector<std::uint8_t> RepeatLastScan(const std::vector<std::uint8_t>& jpeg, int copies);

// The file with a marker segment inserted just before its end-of-image marker.
std::vector<std::uint8_t> InsertBeforeEnd(const std::vector<std::uint8_t>& jpeg,
                                          const std::vector<std::uint8_t>& segment);

}  // namespace dubrel::test
