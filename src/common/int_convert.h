#pragma once
// Whole-number conversion used wherever the program reads a number from text: the
// line settings of the port box, the automatic-send period and the settings file.
//
// Accepted: leading blanks, an optional "+" or "-", then either decimal digits or
// hexadecimal digits after "$", "0x", "0X" or a lone "x"/"X"; nothing may follow.
// Decimal values must lie in the 32-bit signed range; hexadecimal values may use all
// 32 bits ("$FFFFFFFF" is -1) but no more. Texts are bytes, as everywhere in the
// program.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarsimo {

// The conversion error. Its message is "'<text>' is not a valid integer value".
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(std::string_view text);
};

// The value of `text`, or nothing when it is no whole number by the rule above.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// The value of `text`; throws EConvertError when it is no whole number.
std::int32_t StrToInt(std::string_view text);

}  // namespace tarsimo
