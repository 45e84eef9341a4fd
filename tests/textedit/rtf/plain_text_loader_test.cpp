#include "textedit/rtf/plain_text_loader.h"

#include <gtest/gtest.h>

#include "test_text.h"

namespace tarsimo::textedit {
namespace {

TEST(PlainTextLoader, MakesEveryLineEndCrLfAndKeepsEveryOtherByte) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"", ""},
      {"A\nB", "A\r\nB"},
      {"A\rB", "A\r\nB"},
      {"A\r\nB", "A\r\nB"},
      {"A\n\rB", "A\r\n\r\nB"},
      {"A\r\r\nB\n\n", "A\r\n\r\nB\r\n\r\n"},
      {"\r", "\r\n"},
      {std::string("N\0U\0L\r", 6), std::string("N\0U\0L\r\n", 7)},
      {"\xef\xbb\xbfUTF-8 \xe4\xb8\xad\n", "\xef\xbb\xbfUTF-8 \xe4\xb8\xad\r\n"},
      {"\xc4\xe3\x81\x0d\x0a\x80", "\xc4\xe3\x81\r\n\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlainTextWithCrLf(c.bytes), c.text) << "bytes: " << c.bytes;
  }
}

TEST(PlainTextLoader, ReadsRichTextFirstAndPlainTextOtherwise) {
  EXPECT_EQ(SendBoxTextOfFile("{\\rtf1 A\\par B\\par}"), "A\r\nB");
  EXPECT_EQ(SendBoxTextOfFile("A\nB"), "A\r\nB");
  EXPECT_EQ(SendBoxTextOfFile("{\\rtfx A\nB}"), "{\\rtfx A\r\nB}");
  EXPECT_EQ(SendBoxTextOfFile("\\rtf1 A\n"), "\\rtf1 A\r\n");
}

}  // namespace
}  // namespace tarsimo::textedit
