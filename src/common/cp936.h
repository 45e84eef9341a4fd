#pragma once
// Character boundaries in code page 936 (GBK), the code page of every text the
// program shows. A lead byte 0x81..0xFE followed by a trail byte 0x40..0xFE other
// than 0x7F is one character of two positions; every other byte is one character of
// one position. Plain C++; used by the text model, the view and the search.
//
// Of the bytes above 0x7F, only 0x80 is a character by itself: the euro sign, as the
// codec (common/codec.h) reads and writes it. Standing after a lead byte it is that
// character's trail byte, as in the codec.

#include <cstddef>
#include <cstdint>

namespace tarsimo::cp936 {

constexpr bool IsLeadByte(unsigned char b) {
  return b >= 0x81 && b <= 0xFE;
}
constexpr bool IsTrailByte(unsigned char b) {
  return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

inline constexpr unsigned char kEuroSign = 0x80;

// Whether `b`, not part of a double-byte character, is a character by itself
// (ASCII, control bytes included, and the euro sign); the other bytes form none.
constexpr bool IsSingleByteCharacter(unsigned char b) {
  return b <= kEuroSign;
}

// Length (1 or 2) of the character that starts at `pos` of `data[0..size)`, `pos`
// being a character boundary below `size`.
constexpr std::size_t CharLengthAt(const unsigned char* data, std::size_t size, std::size_t pos) {
  return (IsLeadByte(data[pos]) && pos + 1 < size && IsTrailByte(data[pos + 1])) ? 2 : 1;
}

}  // namespace tarsimo::cp936
