#include "common/codec.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tarsimo
