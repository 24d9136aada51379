// A canvas that only keeps the images drawn on it from being optimised away.
#pragma once

#include <benchmark/benchmark.h>

#include "support/null_canvas.h"

class ImageSink : public dubrel::testing::NullCanvas {
 public:
  void DrawImage(const dubrel::TImageData& image, int, int) override {
    benchmark::DoNotOptimize(image.Data());
  }
};
