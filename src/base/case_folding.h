// Letter case that does not count: names matched the way Windows matches file names.
#pragma once

#include <string>
#include <string_view>

namespace dubrel {

// Unicode's simple case folding of one code point (one code point to one): A-Z to a-z,
// Ä to ä, Σ and ς to σ, the Kelvin sign to k. Code points without a folding stay.
char32_t SimpleCaseFold(char32_t code);

// The form under which two names that differ only in letter case are equal. A UTF-8 name
// has every character folded. In any other name only ASCII letters fold, and never the
// byte after one of 0x80 or more: in a double-byte character set such as GBK the two are
// one character, whose second byte may look like a letter.
std::string CaseFoldedName(std::string_view name);

}  // namespace dubrel
