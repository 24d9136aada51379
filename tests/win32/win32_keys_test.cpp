// Virtual keys as the core's keys.
#include "backends/win32/win32_keys.h"

#include <gtest/gtest.h>

namespace dubrel {
namespace {

TEST(KeyEventOf, MapsTheKeysTheMenuUsesAndWhatLettersType) {
  const std::pair<WPARAM, TKey> keys[] = {
      {VK_TAB, TKey::Tab},       {VK_RETURN, TKey::Enter}, {VK_SPACE, TKey::Space},
      {VK_ESCAPE, TKey::Escape}, {VK_UP, TKey::Up},        {VK_DOWN, TKey::Down},
      {VK_LEFT, TKey::Left},     {VK_RIGHT, TKey::Right},  {VK_HOME, TKey::Home},
      {VK_END, TKey::End},       {'A', TKey::Other},       {VK_F5, TKey::Other},
  };
  for (auto [virtual_key, key] : keys)
    EXPECT_EQ(KeyEventOf(virtual_key, 0).key, key) << virtual_key;
  EXPECT_EQ(KeyEventOf('B', 0).character, U'b');
  EXPECT_EQ(KeyEventOf(VK_RETURN, 0).character, 0u);  // a control character types nothing
  EXPECT_EQ(KeyEventOf(VK_F5, 0).character, 0u);
  // Bit 29: the context code of WM_SYSKEYDOWN, Alt held.
  EXPECT_EQ(KeyEventOf('B', LPARAM(1) << 29).shift & ssAlt, unsigned(ssAlt));
}

}  // namespace
}  // namespace dubrel
