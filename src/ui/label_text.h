// A label caption's "&" prefixes: which text is drawn and which character is underlined.
#pragma once

#include <string>

#include "platform/canvas.h"

namespace dubrel {

// "&x" draws x underlined, "&&" draws one "&", a lone "&" at the end is dropped. Of several
// prefixes the last one that precedes a character underlines, as the classic text drawing
// does, since one line shows one mnemonic. Offsets count bytes: "&" never occurs inside a
// multi-byte character of UTF-8 or of the Chinese locale encodings, so scanning bytes is
// safe and the mark falls on the character's first byte.
TLabelText ParseMnemonics(const std::string& caption);

}  // namespace dubrel
