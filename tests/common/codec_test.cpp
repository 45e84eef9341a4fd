#include "common/codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cp936.h"

namespace tarsimo {
namespace {

TEST(Codec, RoundTripsChineseAndMarksWhatTheCodePageLacks) {
  const std::string nihao = "\xC4\xE3\xBA\xC3";  // 你好 in code page 936
  EXPECT_EQ(FromCp936(nihao), QString::fromUtf8("你好"));
  EXPECT_EQ(ToCp936(QString::fromUtf8("你好")), nihao);
  // An emoji and a Hangul syllable have no place in the code page.
  EXPECT_EQ(ToCp936(QString::fromUtf8("a😀b한c")), "a?b?c");
  EXPECT_EQ(FromCp936(std::string("A\0B", 3)), QString::fromUtf8("A\0B", 3));
}

// The character boundaries that the caret, the selection and the search keep
// (cp936.h) cut the bytes where the codec does: every pair of bytes from 0x80 on,
// followed by a line feed, makes as many characters by the one as by the other.
// 0x80 is the euro sign both ways, a character by itself.
TEST(Codec, CharacterBoundariesAgreeWithTheCodec) {
  EXPECT_EQ(ToCp936(QString::fromUtf8("€")), "\x80");
  EXPECT_EQ(FromCp936("\x80"), QString::fromUtf8("€"));
  EXPECT_EQ(FromCp936("A\x80\x80Z"), QString::fromUtf8("A€€Z"));
  EXPECT_TRUE(cp936::IsSingleByteCharacter(0x80));
  EXPECT_FALSE(cp936::IsSingleByteCharacter(0x81));
  EXPECT_FALSE(cp936::IsSingleByteCharacter(0xFF));

  std::vector<std::string> disagree;
  for (int first = 0x80; first <= 0xFF; ++first) {
    for (int second = 0x00; second <= 0xFF; ++second) {
      const std::string bytes = {static_cast<char>(first), static_cast<char>(second), '\n'};
      const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
      qsizetype characters = 0;
      for (std::size_t p = 0; p < bytes.size(); ++characters)
        p += cp936::CharLengthAt(data, bytes.size(), p);
      if (FromCp936(bytes).size() != characters)
        disagree.push_back(QByteArray::fromStdString(bytes).toHex().toStdString());
    }
  }
  EXPECT_EQ(disagree, std::vector<std::string>{});
}

}  // namespace
}  // namespace tarsimo
