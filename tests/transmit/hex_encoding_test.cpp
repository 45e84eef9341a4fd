/*
 * Feeds texts to the hexadecimal encoder and checks both stages: the digits picked out of the
 * text, and the single block of bytes made from pairs of them. A callback that collects blocks
 * stands for the port, so the number of writes is checked along with their content.
 */
#include "transmit/hex_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarsimo::transmit {
namespace {

using namespace std::string_literals;

// Every block SendHex hands on, as bytes.
std::vector<std::string> BlocksOf(std::string_view text) {
  std::vector<std::string> blocks;
  SendHex(
      [&blocks](const void* data, std::uint16_t count) {
        blocks.emplace_back(static_cast<const char*>(data), count);
      },
      text);
  return blocks;
}

TEST(HexEncoding, TableOfCases) {
  struct Case {
    std::string text, digits, bytes;
  };
  // Only the digits matter, not how the text groups them. "0x1F 0x2E" loses its x's but keeps the
  // zeros, so 01F02E pairs up as 01 F0 2E; "0x1F" leaves 01F, whose odd last digit is dropped.
  const Case cases[] = {
      {"01 02 0A ff", "01020Aff", "\x01\x02\x0A\xFF"s},
      {"0x1F", "01F", "\x01"},
      {"0x1F 0x2E", "01F02E", "\x01\xF0\x2E"s},
      {"1 2 3 4", "1234", "\x12\x34"},
      {"aBcD", "aBcD", "\xAB\xCD"},
      {"ABC", "ABC", "\xAB"},
      {"bad", "bad", "\xBA"},
      {"hello", "e", ""},
      {"-1", "1", ""},
      {"G5", "5", ""},
      {"", "", ""},
      {"01\r\n02", "0102", "\x01\x02"},
      {"\xB0\xA1\xC4\xE3", "", ""},                // two double-byte characters
      {"\xA3\xB1\xA3\xC1 1A", "1A", "\x1A"},       // full-width digits are no digits
      {"/0:9@AFG`afg", "09AFaf", "\x09\xAF\xAF"},  // the neighbours of each range
      {"\x00\x31\x00\x32"s, "12", "\x12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text: " + c.text);
    EXPECT_EQ(HexDigits(c.text), c.digits);
    const auto blocks = BlocksOf(c.text);
    ASSERT_EQ(blocks.size(), 1u) << "exactly one block write, also for no bytes";
    EXPECT_EQ(blocks[0], c.bytes);
  }
}

TEST(HexEncoding, FullBufferAndBeyond) {
  std::string text;
  for (std::size_t i = 0; i < kHexBlockSize; ++i)
    text += "5a";
  // The text already spells kHexBlockSize bytes. One more digit has no partner and is dropped, so
  // the block is just full; two more digits make one byte too many.
  const auto blocks = BlocksOf(text + "7");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0], std::string(kHexBlockSize, '\x5a'));
  std::size_t writes = 0;
  EXPECT_THROW(SendHex([&writes](const void*, std::uint16_t) { ++writes; }, text + "77"),
               std::length_error);
  EXPECT_EQ(writes, 0u) << "nothing queued from a text that spells too much";
}

}  // namespace
}  // namespace tarsimo::transmit
