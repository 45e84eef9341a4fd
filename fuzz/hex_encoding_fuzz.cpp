// Hexadecimal send encoding: the bytes queued are the digits of the text paired from
// the start, worked out here the slow way; one block is written, also when empty.
#include <cstdlib>
#include <string>
#include <vector>

#include "transmit/hex_encoding.h"

namespace {

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<int> digits;
  for (char c : text) {
    if (Nibble(c) >= 0) digits.push_back(Nibble(c));
  }
  std::string expected;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    expected += static_cast<char>(digits[i] * 16 + digits[i + 1]);
  }
  if (tarsimo::transmit::HexDigits(text).size() != digits.size()) std::abort();

  int blocks = 0;
  std::string queued;
  tarsimo::transmit::SendHex(
      [&](const void* bytes, std::uint16_t count) {
        ++blocks;
        queued.append(static_cast<const char*>(bytes), count);
      },
      text);
  if (blocks != 1 || queued != expected) std::abort();
  return 0;
}
