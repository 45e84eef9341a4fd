/*
 * Turns text into a 32-bit signed integer in one pass: blanks, sign, base prefix, then digits
 * gathered into a wider magnitude that is held against a limit after each one. StrToInt adds only
 * the exception to TryStrToInt.
 */
#include "common/int_convert.h"

namespace tarsimo {

namespace {

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') {
    v = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    v = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    v = c - 'A' + 10;
  }
  // In decimal text 'a' gives 10, which is not below the base, so it fails like any other stray
  // character.
  return v < base ? v : -1;
}

}  // namespace

EConvertError::EConvertError(std::string_view text)
    : std::runtime_error("'" + std::string(text) + "' is not a valid integer value") {}

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  }
  // A sign or prefix with no digit after it is no number, and neither is empty text.
  if (i == text.size()) return std::nullopt;

  // Decimal: the magnitude may reach 2^31 only for a negative value.
  // Hexadecimal: any value that fits in 32 bits, taken as a 32-bit pattern.
  const std::uint64_t limit =
      base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int d = DigitValue(text[i], base);
    if (d < 0) return std::nullopt;
    // This cannot overflow 64 bits, as the magnitude is at most 0xFFFFFFFF before each step.
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    if (magnitude > limit) return std::nullopt;
  }
  auto pattern = static_cast<std::uint32_t>(magnitude);
  // Negating in unsigned arithmetic avoids signed overflow: 0x80000000 maps to itself, which reads
  // as -2147483648.
  if (negative) pattern = ~pattern + 1u;
  return static_cast<std::int32_t>(pattern);
}

std::int32_t StrToInt(std::string_view text) {
  if (auto value = TryStrToInt(text)) return *value;
  throw EConvertError(text);
}

}  // namespace tarsimo
