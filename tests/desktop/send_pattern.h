#pragma once
// The bytes the send tests put into the send box: letters in a cycle, so that any
// stretch of the line shows where in the send it came from.

#include <string>

namespace tarsimo::testing {

inline std::string SendPattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

}  // namespace tarsimo::testing
