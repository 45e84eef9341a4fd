/*
 * Turns text into bytes by pairing its hexadecimal digits and hands the result to a block writer.
 * Filtering, measuring and encoding all use the same digit test, so they agree on which characters
 * count. The port form of SendHex wraps the port in a lambda and goes through the general form.
 */
#include "transmit/hex_encoding.h"

#include <array>
#include <stdexcept>

#include "port/com_port.h"

namespace tarsimo::transmit {
namespace {

// The value of a hexadecimal digit, or -1.
int DigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string HexDigits(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  for (const char c : text) {
    if (DigitValue(static_cast<unsigned char>(c)) >= 0) digits.push_back(c);
  }
  return digits;
}

// With "1 2x3" and 2 digits the loop stops after the "2" and gives 3; asked for 4 digits it runs
// out and gives the whole length, 5.
std::size_t TextLengthOfDigits(std::string_view text, std::size_t digits) {
  std::size_t length = 0;
  for (; length < text.size() && digits > 0; ++length) {
    if (DigitValue(static_cast<unsigned char>(text[length])) >= 0) --digits;
  }
  return digits > 0 ? text.size() : length;
}

std::size_t EncodeHex(std::string_view text, std::uint8_t* out) {
  std::size_t count = 0;
  // -1 marks that no first digit waits; 0 could not, being a digit's value: "0A" must give 10.
  int high = -1;
  for (const char c : text) {
    const int value = DigitValue(static_cast<unsigned char>(c));
    if (value < 0) continue;
    if (high < 0) {
      high = value;
      continue;
    }
    // Tested when a pair is complete, so a lone digit after a full buffer is still just dropped.
    if (count == kHexBlockSize) throw std::length_error("hexadecimal text spells too many bytes");
    out[count++] = static_cast<std::uint8_t>(high << 4 | value);
    high = -1;
  }
  return count;
}

void SendHex(const BlockWriter& writeBlock, std::string_view text) {
  // Static, as the send path calls this for every piece and the buffer is large.
  static std::array<std::uint8_t, kHexBlockSize> buffer;
  // The buffer is shared by all calls, so these bytes last until the next SendHex; 50001 fits the
  // 16-bit count.
  const std::size_t count = EncodeHex(text, buffer.data());
  writeBlock(buffer.data(), static_cast<std::uint16_t>(count));
}

void SendHex(port::TApdComPort& port, std::string_view text) {
  SendHex([&port](const void* data, std::uint16_t count) { port.PortWriteBlock(data, count); },
          text);
}

}  // namespace tarsimo::transmit
