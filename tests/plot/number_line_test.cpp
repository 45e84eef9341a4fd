// The line parser: what each kind of line gives, as a table.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plot/number_line.h"

namespace tarsimo::plot {
namespace {

// A value as "column:value" or "name=value", in the line's order.
std::vector<std::string> Described(const NumberLine& line) {
  std::vector<std::string> out;
  for (const LineValue& v : line.values) {
    char value[40];
    std::snprintf(value, sizeof value, "%g", v.value);
    out.push_back(v.name.empty() ? std::to_string(v.column) + ":" + value : v.name + "=" + value);
  }
  return out;
}

struct Case {
  const char* line;
  std::vector<std::string> values;
  std::vector<std::string> names;
};

TEST(NumberLineTest, SplitsValuesPairsAndNames) {
  const std::vector<Case> cases = {
      {"23.5,1013,45", {"0:23.5", "1:1013", "2:45"}, {}},
      {"23.5;1013;45\r", {"0:23.5", "1:1013", "2:45"}, {}},
      {"23.5\t1013  45", {"0:23.5", "1:1013", "2:45"}, {}},
      {" 1 , 2 ;3 ", {"0:1", "1:2", "2:3"}, {}},
      // An empty field keeps its column; a word in a column gives no value there.
      {"1,,3", {"0:1", "2:3"}, {}},
      {"1,abc,3", {"0:1", "2:3"}, {}},
      {"temp=23.5 hum=45", {"temp=23.5", "hum=45"}, {}},
      {"temp: 23.5, hum : 45", {"temp=23.5", "hum=45"}, {}},
      {"temp = -4", {"temp=-4"}, {}},
      // Pairs and columns mixed; a pair whose value is no number gives nothing.
      {"7 a=1 8", {"0:7", "a=1", "1:8"}, {}},
      {"a=x b=2", {"b=2"}, {}},
      // A number before a mark is no name: the mark separates.
      {"12:30:05", {"0:12", "1:30", "2:5"}, {}},
      {"+1 -2 +.5 5. -0", {"0:1", "1:-2", "2:0.5", "3:5", "4:-0"}, {}},
      {"1e3,-2.5E-2,6e+1", {"0:1000", "1:-0.025", "2:60"}, {}},
      // Decimal commas are refused: a comma always separates.
      {"23,5", {"0:23", "1:5"}, {}},
      {"temp,hum,pressure", {}, {"temp", "hum", "pressure"}},
      {"a,,b", {}, {"a", "", "b"}},
      {"", {}, {}},
      {"hello world", {}, {"hello", "world"}},
      {"0x1F 1.2.3 --5 ++5 1e e5 .", {}, {"0x1F", "1.2.3", "--5", "++5", "1e", "e5", "."}},
      {"=5", {"0:5"}, {}},
      {"name=", {}, {}},
      {"\xce\xc2\xb6\xc8=21", {"\xce\xc2\xb6\xc8=21"}, {}},
  };
  for (const Case& c : cases) {
    const NumberLine parsed = ParseNumberLine(c.line);
    EXPECT_EQ(Described(parsed), c.values) << c.line;
    EXPECT_EQ(parsed.names, c.names) << c.line;
  }
}

TEST(NumberLineTest, NotANumberAndInfinitiesAreValues) {
  const NumberLine parsed = ParseNumberLine("nan,inf,-Infinity,NaN,1e999,-1e999,1e-999");
  ASSERT_EQ(parsed.values.size(), 7u);
  EXPECT_TRUE(std::isnan(parsed.values[0].value));
  EXPECT_EQ(parsed.values[1].value, std::numeric_limits<double>::infinity());
  EXPECT_EQ(parsed.values[2].value, -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(parsed.values[3].value));
  EXPECT_EQ(parsed.values[4].value, std::numeric_limits<double>::infinity());
  EXPECT_EQ(parsed.values[5].value, -std::numeric_limits<double>::infinity());
  EXPECT_EQ(parsed.values[6].value, 0.0);
}

TEST(NumberLineTest, AMegabyteLineKeepsTheFirstColumnsAndPairs) {
  std::string numbers;
  while (numbers.size() < (1u << 20))
    numbers += "1.5,";
  const NumberLine columns = ParseNumberLine(numbers);
  ASSERT_EQ(columns.values.size(), kMaxFieldsPerLine);
  EXPECT_EQ(columns.values.back().column, static_cast<int>(kMaxFieldsPerLine) - 1);

  std::string pairs;
  while (pairs.size() < (1u << 20))
    pairs += "k=2 ";
  EXPECT_EQ(ParseNumberLine(pairs).values.size(), kMaxFieldsPerLine);

  const std::string junk(1u << 20, 'x');
  const NumberLine word = ParseNumberLine(junk);
  EXPECT_TRUE(word.values.empty());
  EXPECT_EQ(word.names.size(), 1u);
}

}  // namespace
}  // namespace tarsimo::plot
