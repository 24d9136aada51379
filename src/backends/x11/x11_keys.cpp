// The key symbols the core knows, and the character a key types.
#include "backends/x11/x11_keys.h"

#include <X11/keysym.h>

namespace dubrel {

namespace {

// Turns a key symbol and a modifier mask into the core's key event. KeyEventOf asks KeyOf for the
// named key and CharacterOf for the character separately, so the space bar yields both TKey::Space
// and a blank, while a letter yields TKey::Other and its character.
TKey KeyOf(KeySym keysym) {
  switch (keysym) {
    case XK_Tab:
    case XK_ISO_Left_Tab: return TKey::Tab;
    case XK_Return:
    case XK_KP_Enter: return TKey::Enter;
    case XK_space:
    case XK_KP_Space: return TKey::Space;
    case XK_Escape: return TKey::Escape;
    case XK_Up:
    case XK_KP_Up: return TKey::Up;
    case XK_Down:
    case XK_KP_Down: return TKey::Down;
    case XK_Left:
    case XK_KP_Left: return TKey::Left;
    case XK_Right:
    case XK_KP_Right: return TKey::Right;
    case XK_Home:
    case XK_KP_Home: return TKey::Home;
    case XK_End:
    case XK_KP_End: return TKey::End;
    default: return TKey::Other;
  }
}

// Latin-1 symbols are their own code points; others carry one above 0x1000000.
char32_t CharacterOf(KeySym keysym) {
  // Stays 0 for symbols that fall in neither range, such as the arrows.
  char32_t character = 0;
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) {
    character = char32_t(keysym);
  } else if (keysym >= 0x1000100 && keysym <= 0x110FFFF) {
    // For example, 0x1000416 becomes U+0416.
    character = char32_t(keysym - 0x1000000);
  }
  // Letters are reported in lower case and Shift only through key.shift. Just A to Z are folded;
  // 0xC4 stays as it is.
  if (character >= 'A' && character <= 'Z') character += 'a' - 'A';
  return character;
}

}  // namespace

TKeyEvent KeyEventOf(KeySym keysym, unsigned state) {
  TKeyEvent key;
  key.key = KeyOf(keysym);
  key.character = CharacterOf(keysym);
  if (state & ShiftMask) key.shift |= ssShift;
  if (state & ControlMask) key.shift |= ssCtrl;
  if (state & Mod1Mask) key.shift |= ssAlt;
  return key;
}

}  // namespace dubrel
