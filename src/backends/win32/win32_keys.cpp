// Virtual keys, modifiers and the character a key types.
#include "backends/win32/win32_keys.h"

namespace dubrel {

namespace {

TKey KeyOf(WPARAM virtual_key) {
  switch (virtual_key) {
    case VK_TAB: return TKey::Tab;
    case VK_RETURN: return TKey::Enter;
    case VK_SPACE: return TKey::Space;
    case VK_ESCAPE: return TKey::Escape;
    case VK_UP: return TKey::Up;
    case VK_DOWN: return TKey::Down;
    case VK_LEFT: return TKey::Left;
    case VK_RIGHT: return TKey::Right;
    case VK_HOME: return TKey::Home;
    case VK_END: return TKey::End;
    default: return TKey::Other;
  }
}

}  // namespace

TKeyEvent KeyEventOf(WPARAM virtual_key, LPARAM flags) {
  TKeyEvent event;
  event.key = KeyOf(virtual_key);
  if (GetKeyState(VK_SHIFT) < 0) event.shift |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) event.shift |= ssCtrl;
  // Bit 29 of a key message: Alt was down.
  if ((flags & (LPARAM(1) << 29)) || GetKeyState(VK_MENU) < 0) event.shift |= ssAlt;
  // The unshifted character; the top bit marks a dead key, which types nothing by itself.
  const UINT typed = MapVirtualKeyW(UINT(virtual_key), MAPVK_VK_TO_CHAR);
  if (typed >= 0x20 && typed != 0x7F && !(typed & 0x80000000u)) {
    char32_t c = char32_t(typed & 0xFFFF);
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    event.character = c;
  }
  return event;
}

}  // namespace dubrel
