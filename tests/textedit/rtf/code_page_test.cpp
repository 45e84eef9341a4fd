/*
 * Runs short byte strings and UTF-16 text through the conversions to code page 936, with a
 * question mark expected for each character that has no place there, and checks which code page a
 * font's character set maps to.
 */
#include "textedit/rtf/code_page.h"

#include <gtest/gtest.h>

#include "test_text.h"

namespace tarsimo::textedit::rtf {
namespace {

using test::Gbk;
using namespace std::string_literals;

TEST(CodePage, ConvertsTextOfOtherCodePagesTo936) {
  const struct {
    int codePage;
    // May hold a NUL, as in the first case, where the s suffix keeps the literal from ending
    // early.
    std::string bytes;
    std::string expected;
  } cases[] = {
      {936, "\xc4\xe3\x80\x00"s, "\xc4\xe3\x80\x00"s},
      {1252, "caf\xe9", Gbk("café")},
      {1252, "\x93quoted\x94", Gbk("“quoted”")},
      {1251, "\xcf\xf0\xe8", Gbk("При")},
      {932, "\x93\xfa\x96\x7b", Gbk("日本")},
      {950, "\xa4\xa4\xa4\xe5", Gbk("中文")},
      {1255, "\xf9", "?"},       // Hebrew: not in code page 936
      {99999, "a\xe9z", "a?z"},  // a code page unknown here
  };
  for (const auto& c : cases) {
    // Not empty, so a conversion that overwrites its output instead of appending fails.
    std::string out = "<";
    AppendAsCp936(c.codePage, c.bytes, out);
    EXPECT_EQ(out, "<" + c.expected) << "code page " << c.codePage;
  }
}

TEST(CodePage, ConvertsUnicodeTo936OrQuestionMark) {
  std::string out;
  AppendUtf16AsCp936(u"中A\u00e9", out);
  EXPECT_EQ(out, Gbk("中Aé"));
  out.clear();
  // Three UTF-16 units but two characters: the surrogate pair yields one question mark.
  AppendUtf16AsCp936(u"\U0001F600\u05d0", out);
  EXPECT_EQ(out, "??");
}

TEST(CodePage, KnowsTheCharacterSetsOfFonts) {
  EXPECT_EQ(CodePageOfCharset(134), 936);
  EXPECT_EQ(CodePageOfCharset(0), 1252);
  EXPECT_EQ(CodePageOfCharset(128), 932);
  EXPECT_EQ(CodePageOfCharset(1), 0);
  EXPECT_EQ(CodePageOfCharset(3), 0);
}

}  // namespace
}  // namespace tarsimo::textedit::rtf
