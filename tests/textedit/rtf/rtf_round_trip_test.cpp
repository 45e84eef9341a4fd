// Our writer's documents read back by our reader give the text they were written from.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "test_text.h"
#include "textedit/rtf/rtf_reader.h"
#include "textedit/rtf/rtf_writer.h"

namespace tarsimo::textedit {
namespace {

using test::Gbk;
using namespace std::string_literals;

// A document the reader rejects comes back as nullopt, which equals no text, so the caller's
// comparison fails for it too.
std::optional<std::string> RoundTrip(std::string_view text) {
  std::ostringstream out;
  EXPECT_TRUE(WriteRtf(text, out));
  return ReadRtf(out.str());
}

TEST(RtfRoundTrip, GivesBackTheText) {
  // Upwards, lead bytes pair with the next higher value (0x81 0x82); backwards the pairs are
  // swapped (0x82 0x81), so both orders are tried.
  std::string allBytes = test::AllByteValues();
  std::string allBytesBackwards(allBytes.rbegin(), allBytes.rend());
  const std::string texts[] = {
      "",
      "AB",
      "AB\r\n",
      "AB\r\nCD",
      "\r\n",
      "\r\n\r\n",
      "\r\n\r\nAB\r\n\r\n",
      Gbk("你好，世界\r\nHello 中文 mixed\r\n"),
      "Braces {x} {{ }} and back\\slash \\par \\'41 \\u20320 \\\\",
      "  leading blanks\r\n\ttab\t\r\n",
      "lone\rCR and lone\nLF and LF CR\n\r end\r",
      "NUL\0in the middle\0"s,
      "\x81\x5c\x81\x7b\x81\x7d\x81\x40\xfe\xfe\x81\x7f\x80\xff\x81",
      "\x81\r\n\x81\r\x81",
      allBytes,
      allBytesBackwards,
      allBytes + "\r\n" + allBytes + "\r\n",
      std::string(3000, 'x') + Gbk("长行") + std::string(3000, '\xc4'),
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(RoundTrip(text), text) << "text: " << text;
  }
}

TEST(RtfRoundTrip, GivesBackRandomBytes) {
  // The fixed seed gives the same texts in each run, so a reported round can be run again.
  std::mt19937 random(20261220);
  // Half of the bytes come from these twelve, so that line ends, escapes and cut double-byte
  // characters meet often. \x5c is the backslash a second time, here as a possible trail byte.
  const std::string special = "\r\n\\{}\t\x81\x5c\x7f\x80\xff ";
  for (int round = 0; round < 300; ++round) {
    // Lengths run from 0 to 199, the empty text included.
    std::string text(random() % 200, '\0');
    for (char& c : text) {
      c = (random() % 2 == 0) ? special[random() % special.size()]
                              : static_cast<char>(random() % 256);
    }
    ASSERT_EQ(RoundTrip(text), text) << "round " << round;
  }
}

}  // namespace
}  // namespace tarsimo::textedit
