// Decoding of configured integers: every accepted form and the texts that give the default.
#include "config/integer_text.h"
#include "support/printing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace dubrel {
namespace {

// The ends of the 32-bit range are valid values themselves; the invalid texts below include the
// decimals one step beyond each, 2147483648 and -2147483649.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct ValidCase {
  const char* text;
  std::int32_t value;
};

void PrintTo(const ValidCase& c, std::ostream* os) {
  *os << testing::Quoted(c.text) << " is " << c.value;
}

class DecodeValidIntegerTest : public ::testing::TestWithParam<ValidCase> {};

TEST_P(DecodeValidIntegerTest, Decodes) {
  // The decoder returns an optional, and an empty one compares unequal to any number, so a
  // rejected text fails the test without being dereferenced.
  EXPECT_EQ(DecodeInteger(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Decimals must fit the signed range, but hexadecimal is a 32-bit pattern: $FFFFFFFF is -1, and a
// minus sign negates that to 1. Negating $80000000 wraps round to kMin again. Leading zeros do not
// count towards the eight digits.
INSTANTIATE_TEST_SUITE_P(
    Forms, DecodeValidIntegerTest,
    ::testing::Values(ValidCase{"0", 0}, ValidCase{"-0", 0}, ValidCase{"31", 31},
                      ValidCase{"+31", 31}, ValidCase{"031", 31},  // not octal
                      ValidCase{"0x1F", 31}, ValidCase{"0X1F", 31}, ValidCase{"$1F", 31},
                      ValidCase{"x1F", 31}, ValidCase{"X1f", 31}, ValidCase{"$aBcD", 0xABCD},
                      ValidCase{"0x0", 0}, ValidCase{"-0x10", -16}, ValidCase{"-$10", -16},
                      ValidCase{"+$10", 16}, ValidCase{"   12", 12}, ValidCase{"  -12", -12},
                      ValidCase{"2147483647", kMax}, ValidCase{"-2147483648", kMin},
                      ValidCase{"000000000002147483647", kMax}, ValidCase{"$FFFFFFFF", -1},
                      ValidCase{"-$FFFFFFFF", 1}, ValidCase{"$7FFFFFFF", kMax},
                      ValidCase{"$80000000", kMin}, ValidCase{"-$80000000", kMin},
                      ValidCase{"$000000001", 1},  // nine digits, one significant
                      ValidCase{"0x00000000FFFFFFFF", -1}));

class DecodeInvalidIntegerTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DecodeInvalidIntegerTest, Rejects) {
  EXPECT_EQ(DecodeInteger(GetParam()), std::nullopt) << '"' << GetParam() << '"';
}

// Only spaces in front are skipped: a tab, or a blank after the sign, prefix or number, rejects
// the text. One sign at most is taken, and it stands before the prefix. "FF" fails for want of a
// prefix, and $100000000 because it has nine significant digits.
INSTANTIATE_TEST_SUITE_P(Forms, DecodeInvalidIntegerTest,
                         ::testing::Values("", "   ", "+", "-", "0x", "0X", "$", "x", "-$", "12px",
                                           "1 2", "12 ", "\t12", "--5", "+-5", "-+5", "- 5", "$ 5",
                                           "$-5", "0x+1", "00x10", "1.5", "1e3", "0x1G",
                                           "2147483648", "-2147483649", "99999999999999999999",
                                           "$100000000", "-0x100000000", "FF",
                                           "\xEF\xBC\x91"));  // fullwidth 1

}  // namespace
}  // namespace dubrel
