// Decoding of the integers written in the configuration file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dubrel {

// Leading spaces, one optional sign, then decimal digits (leading zeros are not octal) or a
// hexadecimal introducer ($, x, X, 0x, 0X) and hexadecimal digits, and nothing after them.
// Decimal runs from -2147483648 to 2147483647; hexadecimal takes up to eight significant
// digits as 32 signed bits (FFFFFFFF is -1), negated after a minus sign. Anything else is
// nullopt.
std::optional<std::int32_t> DecodeInteger(std::string_view text);

}  // namespace dubrel
