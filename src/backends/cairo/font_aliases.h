// Our own fontconfig aliases for the common Windows face names.
#pragma once

namespace dubrel {

// Adds the aliases to the current fontconfig configuration; later calls do nothing. Call it
// before the first text is laid out (it tells Pango when Pango was already in use).
void LoadFontAliases();

}  // namespace dubrel
