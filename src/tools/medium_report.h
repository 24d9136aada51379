// dubrel-check --medium and dubrel-pack's look at what it made: a medium's findings written
// as the checker writes a menu's.
#pragma once

#include <string>

namespace dubrel {

// Checks the medium at path (a folder or an ".iso" image) and writes its findings and their
// summary to the standard output, or the findings as JSON there and the summary to the
// standard error; verbose as FormatFindings takes it. Returns 1 when there is an error, 0
// when not, 2 when the medium cannot be read.
int ReportMedium(const std::string& path, bool json, bool verbose);

}  // namespace dubrel
