// Findings that the menu file's text alone shows: unknown names, repeats, gaps in the setup
// numbering and values that do not decode as their kind.
#pragma once

#include "config/ini_contents.h"
#include "tools/finding.h"

namespace dubrel {

// For a language variant, base is the menu file it completes: the setup numbering and the
// sections a misspelt heading may stand for count in either file.
void CheckMenuText(const TIniContents& contents, TFindings& findings,
                   const TIniContents* base = nullptr);

// A colour as the menu writes it: RRGGBB.
std::string ColourText(unsigned colour);

}  // namespace dubrel
