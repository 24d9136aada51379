// Findings that the menu file's text alone shows: unknown names, repeats, gaps in the setup
// numbering and values that do not decode as their kind.
#pragma once

#include "config/ini_contents.h"
#include "tools/finding.h"

namespace dubrel {

void CheckMenuText(const TIniContents& contents, TFindings& findings);

// A colour as the menu writes it: RRGGBB.
std::string ColourText(unsigned colour);

}  // namespace dubrel
