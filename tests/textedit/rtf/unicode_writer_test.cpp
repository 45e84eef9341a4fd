// The document written from a UTF-8 or Latin-1 view: characters as \uN with a
// fallback, bytes that form no character as escapes, whatever pieces the text comes in.
#include <gtest/gtest.h>

#include <sstream>

#include "textedit/rtf/plain_text_loader.h"
#include "textedit/rtf/rtf_reader.h"
#include "textedit/rtf/rtf_writer.h"

namespace tarsimo::textedit {
namespace {

std::string Body(const std::string& document) {
  const std::size_t start = document.find("\\f0 ") + 4;
  return document.substr(start, document.rfind('}') - start);
}

TEST(UnicodeRtfWriter, WritesCharactersAsUnicodeAndOtherBytesAsEscapes) {
  struct Case {
    Encoding encoding;
    std::string text;
    std::string body;
  };
  const Case cases[] = {
      {Encoding::kUtf8, "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\r\n",
       "A\\u233\\'e9\\u20013\\'3f\\u-10179\\'3f\\u-8704\\'3f\\par\r\n\\par\r\n"},
      // A byte that forms no character, a sequence cut by another byte, one cut off
      // at the end.
      {Encoding::kUtf8,
       "\xFF\xE4\xB8"
       "B\r\xE4\xB8",
       "\\'ff\\'e4\\'b8B\\'0d\\'e4\\'b8\\par\r\n"},
      {Encoding::kLatin1, "\xE9\x85{", "\\u233\\'e9\\u133\\'3f\\{\\par\r\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream whole;
    ASSERT_TRUE(WriteRtf(c.text, whole, c.encoding));
    EXPECT_NE(whole.str().find("\\ansicpg1252"), std::string::npos);
    EXPECT_EQ(Body(whole.str()), c.body) << c.text;
    for (std::size_t split = 1; split < c.text.size(); ++split) {
      std::ostringstream pieces;
      RtfWriter writer(pieces, c.encoding);
      writer.Write(std::string_view(c.text).substr(0, split));
      writer.Write(std::string_view(c.text).substr(split));
      ASSERT_TRUE(writer.Finish());
      EXPECT_EQ(pieces.str(), whole.str()) << c.text << " split at " << split;
    }
  }
}

// A document read into a UTF-8 or Latin-1 send box gives its text in that encoding:
// our own documents come back as the bytes they were written from.
TEST(UnicodeRtfReader, GivesTheTextInTheBoxsEncoding) {
  const std::pair<Encoding, std::string> texts[] = {
      {Encoding::kUtf8, "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\r\n{x}\tz"},
      {Encoding::kLatin1, "caf\xE9 \xFF\x85\r\nB"},
  };
  for (const auto& [encoding, text] : texts) {
    std::ostringstream document;
    ASSERT_TRUE(WriteRtf(text, document, encoding));
    EXPECT_EQ(ReadRtf(document.str(), {}, encoding), text) << text;
  }
  // Code page 936 text and \uN characters of another writer.
  const std::string other = "{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\u8364?\\u20013?x}";
  EXPECT_EQ(SendBoxTextOfFile(other, Encoding::kUtf8), "\xE4\xB8\xAD\xE2\x82\xAC\xE4\xB8\xADx");
  EXPECT_EQ(SendBoxTextOfFile(other, Encoding::kLatin1), "???x");
  EXPECT_EQ(SendBoxTextOfFile(other), "\xD6\xD0\x80\xD6\xD0x");
}

}  // namespace
}  // namespace tarsimo::textedit
