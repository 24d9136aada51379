// Our own fontconfig aliases for the common Windows face names.
#pragma once

#include <string>

namespace dubrel {

// Starts initialising fontconfig with the aliases on a thread of its own, so that the
// window system's connection and the picture's decoding need not wait for it.
void StartLoadingFontAliases();

// Returns once the aliases are in the current fontconfig configuration, loading them here
// when nothing started that; later calls do nothing. Pango's font map must be made only
// after this: it keeps the matches it makes, and any made without the aliases would stay.
void LoadFontAliases();

// The installed family an aliased face resolves to, looked up once per face; any other face
// as it is. Naming that family in a font description, rather than the alias, spares
// fontconfig the alias rules on every lookup of every size.
std::string AliasedFamily(const std::string& face);

// The family fontconfig draws a face with when that is neither the face itself nor one our
// aliases prefer for it: the face is not installed and something else stands in. Empty when
// the face is drawn as asked.
std::string ReplacementFamily(const std::string& face);

}  // namespace dubrel
