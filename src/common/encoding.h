#pragma once
// The encoding in which the views read their bytes as characters, and the rules of
// each for where a character begins and how long it is. Plain C++.
//
// - GB18030 is read as code page 936 (GBK) exactly: a lead byte 0x81..0xFE with a
//   trail byte 0x40..0xFE other than 0x7F is one character; 0x80 alone is the euro
//   sign (cp936.h).
// - UTF-8 takes the well-formed sequences only (no overlong forms, no surrogates,
//   nothing above U+10FFFF); every byte of anything else is a character of its own
//   that forms no character, so that it shows as one cell and the bytes after it are
//   read afresh. A sequence cut off at the end of the text is such bytes until the
//   rest arrives.
// - Latin-1 (ISO 8859-1): every byte is a character.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/cp936.h"

namespace tarsimo {

enum class Encoding : std::uint8_t { kGb18030, kUtf8, kLatin1 };

// The name the settings file keeps; ParseEncodingName takes it in any letter case.
std::string_view EncodingName(Encoding encoding);
std::optional<Encoding> ParseEncodingName(std::string_view name);

namespace utf8 {

constexpr bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Length (2 to 4) of the well-formed sequence that starts at `pos` of `data[0..size)`,
// or 0 when none does (an ASCII byte also gives 0).
constexpr std::size_t SequenceLength(const unsigned char* data, std::size_t size, std::size_t pos) {
  const unsigned char b = data[pos];
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;   // no overlong form
    if (b == 0xED) high = 0x9F;  // no surrogate
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;   // no overlong form
    if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (size - pos < length) return 0;
  if (data[pos + 1] < low || data[pos + 1] > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (!IsContinuation(data[pos + k])) return 0;
  return length;
}

// The code point of a well-formed sequence of `length` bytes.
constexpr char32_t CodePoint(const unsigned char* s, std::size_t length) {
  if (length == 1) return s[0];
  char32_t c = s[0] & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k)
    c = (c << 6) | (s[k] & 0x3F);
  return c;
}

}  // namespace utf8

// Length of the character that starts at `pos` of `data[0..size)`, `pos` being a
// character boundary below `size`.
constexpr std::size_t CharLengthAt(Encoding encoding, const unsigned char* data, std::size_t size,
                                   std::size_t pos) {
  switch (encoding) {
    case Encoding::kGb18030:
      return cp936::CharLengthAt(data, size, pos);
    case Encoding::kUtf8: {
      const std::size_t length = utf8::SequenceLength(data, size, pos);
      return length == 0 ? 1 : length;
    }
    case Encoding::kLatin1:
      break;
  }
  return 1;
}

}  // namespace tarsimo
