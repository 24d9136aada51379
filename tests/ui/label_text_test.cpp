// Mnemonic prefixes: what is drawn and which byte starts the underlined character.
#include <gtest/gtest.h>

#include "support/printing.h"
#include "ui/label_text.h"

namespace dubrel {
namespace {

struct MnemonicCase {
  const char* caption;
  const char* text;
  int underline_at;
};

void PrintTo(const MnemonicCase& c, std::ostream* os) { *os << testing::Quoted(c.caption); }

class Mnemonics : public ::testing::TestWithParam<MnemonicCase> {};

TEST_P(Mnemonics, StripsPrefixesAndMarksTheNextCharacter) {
  TLabelText parsed = ParseMnemonics(GetParam().caption);
  EXPECT_EQ(parsed.text, GetParam().text);
  EXPECT_EQ(parsed.underline_at, GetParam().underline_at);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, Mnemonics,
    ::testing::Values(MnemonicCase{"", "", -1}, MnemonicCase{"Setup", "Setup", -1},
                      MnemonicCase{"A&B", "AB", 1}, MnemonicCase{"A&&B", "A&B", -1},
                      MnemonicCase{"&&&B", "&B", 1}, MnemonicCase{"AB&", "AB", -1},
                      MnemonicCase{"&", "", -1}, MnemonicCase{"&&", "&", -1},
                      // Of several prefixes the last one that marks a character wins.
                      MnemonicCase{"&A&B", "AB", 1}, MnemonicCase{"&AB&", "AB", 0},
                      MnemonicCase{"&A&&B", "A&B", 0},
                      // Multi-byte characters are marked at their first byte.
                      MnemonicCase{"\xe6\xb5\x8f&\xe8\xa7\x88", "\xe6\xb5\x8f\xe8\xa7\x88", 3},
                      MnemonicCase{"\xe4\xaf&\xc0\xc0", "\xe4\xaf\xc0\xc0", 2},  // GBK
                      MnemonicCase{"a&\tb", "a\tb", 1}));

}  // namespace
}  // namespace dubrel
