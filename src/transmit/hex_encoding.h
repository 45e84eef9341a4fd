#pragma once
// Hexadecimal send encoding: a text that spells bytes in hexadecimal digits becomes
// those bytes.
//
// Principles of operation
// - Every byte of the text that is no hexadecimal digit ("0"-"9", "A"-"F", "a"-"f")
//   is left out, each byte of a double-byte character included; the remaining
//   digits are paired strictly from the start, whatever stood between them, so
//   "1 2" is the one byte 0x12. A last unpaired digit is dropped.
// - SendHex queues the bytes of one text with exactly one block write, also when
//   there are none. Its buffer holds 50001 bytes; a text spelling more is refused
//   before anything is queued (the send path hands it at most 16 digits).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarsimo::port {
class TApdComPort;
}

namespace tarsimo::transmit {

inline constexpr std::size_t kHexBlockSize = 50001;

// The hexadecimal digits of `text`, in order.
std::string HexDigits(std::string_view text);

// The length of the shortest beginning of `text` that holds `digits` of its
// hexadecimal digits (the whole text when it holds fewer).
std::size_t TextLengthOfDigits(std::string_view text, std::size_t digits);

// Pairs the digits of `text` into `out` (at most kHexBlockSize bytes); returns the
// number of bytes. Throws std::length_error when the text spells more bytes.
std::size_t EncodeHex(std::string_view text, std::uint8_t* out);

using BlockWriter = std::function<void(const void* data, std::uint16_t count)>;

// Encodes `text` and hands the bytes to `writeBlock` in one call.
void SendHex(const BlockWriter& writeBlock, std::string_view text);

// The same, queued with the port's PortWriteBlock.
void SendHex(port::TApdComPort& port, std::string_view text);

}  // namespace tarsimo::transmit
