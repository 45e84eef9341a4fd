/*
 * Checks that the interval box's key filter passes only the digits 0 to 9 and backspace (code 8),
 * for every code below 0x300 and two beyond.
 */
#include <gtest/gtest.h>

#include "transmit/interval_key_filter.h"

namespace tarsimo::transmit {
namespace {

TEST(IntervalKeyFilter, OnlyDigitsAndBackspacePass) {
  for (char32_t c = 0; c < 0x300; ++c) {
    const bool passes = c == 8 || (c >= '0' && c <= '9');
    EXPECT_EQ(Edt_IntervalKeyPress(c), passes) << "character " << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'\r', U'\n', U'-', U'.', U' ', U'\x7f', U'０', U'一'}) {
    EXPECT_FALSE(Edt_IntervalKeyPress(c));
  }
}

}  // namespace
}  // namespace tarsimo::transmit
