// Checking a medium as Linux and Windows will present it: whether the menu starts, whether
// each setup entry's click works on each system, and what Windows cannot hold or show.
#pragma once

#include "config/ini_file.h"
#include "tools/finding.h"
#include "tools/medium_view.h"

namespace dubrel {

// The medium's own dubrel.ini, as Linux reads it; an empty menu when there is none, which
// the findings then say.
TIniFile MediumMenu(const TMedium& medium);

// The findings tie to the menu's lines where a key is at fault, to none where the medium is.
TFindings CheckMedium(const TMedium& medium, const TIniFile& menu);

// The Windows side alone: names, autorun.inf and what a stick ignores.
void CheckWindowsSide(const TMedium& medium, TFindings& findings);

}  // namespace dubrel
