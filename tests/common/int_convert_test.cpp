/*
 * Pins down which texts convert to a 32-bit integer and what error the others raise. One table
 * drives TryStrToInt, where no value means a rejected text; a second test checks that StrToInt
 * throws with the text quoted unchanged.
 */
#include "common/int_convert.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarsimo {
namespace {

struct Case {
  std::string text;
  std::optional<std::int32_t> value;
};

TEST(IntConvert, TableOfCases) {
  // Decimal values must fit the signed range, but hexadecimal ones may fill all 32 bits and are
  // taken as a bit pattern, so $FFFFFFFF is -1 and $100000000 fails. Blanks may lead but not
  // follow, not even between sign and digits.
  const Case cases[] = {
      {"0", 0},
      {"1000", 1000},
      {"0100", 100},
      {"  42", 42},
      {"\t7", 7},
      {"+5", 5},
      {"-5", -5},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999", std::nullopt},
      {"00000000000000000001", 1},
      {"$20", 32},
      {"0x20", 32},
      {"0X1f", 31},
      {"x10", 16},
      {"X10", 16},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", INT32_MIN},
      {"$100000000", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"x", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"12 ", std::nullopt},
      {"1 2", std::nullopt},
      {"12a", std::nullopt},
      {"abc", std::nullopt},
      {"$G", std::nullopt},
      {"1.5", std::nullopt},
      {"- 1", std::nullopt},
      {std::string("1\0", 2), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TryStrToInt(c.text), c.value) << "text: '" << c.text << "'";
  }
}

TEST(IntConvert, ErrorCarriesTheTextAsGiven) {
  const std::string texts[] = {"", " abc", "99999999999", "\xc4\xe3"};
  for (const std::string& text : texts) {
    try {
      StrToInt(text);
      // Reached only when StrToInt returns; the failure is recorded and the remaining texts still
      // run.
      ADD_FAILURE() << "no error for '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
    }
  }
  EXPECT_EQ(StrToInt(" -0x10"), -16);
}

}  // namespace
}  // namespace tarsimo
