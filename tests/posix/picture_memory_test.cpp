// Pictures' memory, put in place from its end while it is written from the start.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/system.h"

namespace dubrel {
namespace {

// Large enough that the writes below meet the filling somewhere inside.
constexpr std::size_t kBytes = std::size_t(64) << 20;

std::uint32_t Word(std::size_t i) { return std::uint32_t(i * 2654435761u); }

TEST(PictureMemory, KeepsEveryWriteMadeWhileItIsPutInPlace) {
  auto* words = static_cast<std::uint32_t*>(AllocatePictureMemory(kBytes));
  ASSERT_NE(words, nullptr);
  const std::size_t count = kBytes / sizeof(std::uint32_t);
  for (std::size_t i = 0; i < count; ++i) words[i] = Word(i);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < count; ++i) wrong += words[i] != Word(i);
  EXPECT_EQ(wrong, 0u);
  FreePictureMemory(words, kBytes);
  // Given back before it is in place: the filling stops.
  for (int i = 0; i < 3; ++i) FreePictureMemory(AllocatePictureMemory(kBytes), kBytes);
}

}  // namespace
}  // namespace dubrel
