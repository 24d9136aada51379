// X key symbols and modifier state as the core's keys.
#pragma once

#include <X11/X.h>

#include "platform/backend.h"

namespace dubrel {

// keysym is the key's symbol with no modifier (index 0 of its keycode), state the event's
// modifier mask.
TKeyEvent KeyEventOf(KeySym keysym, unsigned state);

}  // namespace dubrel
