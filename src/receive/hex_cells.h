#pragma once
// The hexadecimal form of a received byte: two upper-case digits and a blank.

#include <array>

namespace tarsimo::receive {

constexpr std::array<std::array<char, 3>, 256> MakeHexCells() {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<std::array<char, 3>, 256> table{};
  for (int b = 0; b < 256; ++b)
    table[b] = {digits[b >> 4], digits[b & 15], ' '};
  return table;
}
inline constexpr auto kHexCells = MakeHexCells();

// The same cells a character wider, so that one four-byte copy writes a cell: the
// fourth character lands where the next cell begins and is overwritten by it.
constexpr std::array<std::array<char, 4>, 256> MakeWideHexCells() {
  std::array<std::array<char, 4>, 256> table{};
  for (int b = 0; b < 256; ++b)
    table[b] = {kHexCells[b][0], kHexCells[b][1], kHexCells[b][2], ' '};
  return table;
}
inline constexpr auto kWideHexCells = MakeWideHexCells();

}  // namespace tarsimo::receive
