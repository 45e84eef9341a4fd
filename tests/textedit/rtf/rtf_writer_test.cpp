/*
 * Checks the exact bytes of the documents made from code page 936 text, and how the writer behaves
 * on long input and failing output. A document is a fixed header, the escaped text and a closing
 * brace, and the helpers cut the middle out for comparison. Text goes in either whole through
 * WriteRtf or in pieces through Write calls followed by one Finish, whose result tells whether the
 * output was taken. The output is a stream or a callback that returns false to refuse a piece.
 */
#include "textedit/rtf/rtf_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_text.h"

namespace tarsimo::textedit {
namespace {

using test::Gbk;

// Compared byte for byte. The blank after \f0 ends that control word and belongs to the header, so
// a body starts with the text's own first character.
const std::string kHeader =
    "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset134 WenQuanYi Zen Hei "
    "Mono;}}\r\n\\uc1\\pard\\plain\\f0 ";

std::string Written(std::string_view text) {
  std::ostringstream out;
  EXPECT_TRUE(WriteRtf(text, out));
  return out.str();
}

// The document's body: what stands between the header and the closing brace.
std::string Body(std::string_view text) {
  const std::string doc = Written(text);
  EXPECT_TRUE(doc.starts_with(kHeader)) << doc;
  EXPECT_TRUE(doc.ends_with("}\r\n")) << doc;
  // The 3 is the length of the closing "}\r\n".
  return doc.substr(kHeader.size(), doc.size() - kHeader.size() - 3);
}

TEST(RtfWriter, WritesEachCharacterAsTheTableSays) {
  // The last line gets its \par even without a line break, so "AB" gives one and "AB\r\n" gives
  // two; the empty text gives none.
  const struct {
    std::string text;
    std::string body;
  } cases[] = {
      {"", ""},
      {"AB", "AB\\par\r\n"},
      {"AB\r\nCD", "AB\\par\r\nCD\\par\r\n"},
      {"AB\r\n", "AB\\par\r\n\\par\r\n"},
      {"\r\n", "\\par\r\n\\par\r\n"},
      {Gbk("你好"), "\\'c4\\'e3\\'ba\\'c3\\par\r\n"},
      {"a\\b{c}d", "a\\\\b\\{c\\}d\\par\r\n"},
      {"a\tb", "a\\tab b\\par\r\n"},
      {"a\rb\nc", "a\\'0db\\'0ac\\par\r\n"},
      {"\n\r", "\\'0a\\'0d\\par\r\n"},
      {std::string("\0\x1f\x7f", 3), "\\'00\\'1f\\'7f\\par\r\n"},
      // A trail byte in the ASCII range stays with its lead byte, escaped.
      {"\x81\x5c\x81\x7b\x81\x40", "\\'81\\'5c\\'81\\'7b\\'81\\'40\\par\r\n"},
      // Bytes above 127 that form no character, each on its own.
      {"\x80\xff\x81\x7f", "\\'80\\'ff\\'81\\'7f\\par\r\n"},
      {"\x81", "\\'81\\par\r\n"},
      {"\x81\r\n", "\\'81\\par\r\n\\par\r\n"},
      {"\x81\r", "\\'81\\'0d\\par\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Body(c.text), c.body) << "text: " << c.text;
  }
}

TEST(RtfWriter, PiecesSplitAnywhereGiveTheSameDocument) {
  // Holds double-byte characters, line breaks and a lead byte followed by CR LF, so some splits
  // fall inside each of these.
  const std::string text = Gbk("中文\r\nA{\\}\tB\r") + "\x81\x5c\r\n\x81\r\n" + Gbk("尾");
  const std::string whole = Written(text);
  for (std::size_t split = 0; split <= text.size(); ++split) {
    std::ostringstream out;
    RtfWriter writer(out);
    writer.Write(std::string_view(text).substr(0, split));
    // An empty piece must change nothing, even while half a character or line break is waiting for
    // its second byte.
    writer.Write({});
    writer.Write(std::string_view(text).substr(split));
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(out.str(), whole) << "split at " << split;
  }
  std::ostringstream out;
  RtfWriter writer(out);
  // Byte by byte, no piece ever holds a whole double-byte character or CR LF.
  for (const char c : text)
    writer.Write(std::string_view(&c, 1));
  ASSERT_TRUE(writer.Finish());
  EXPECT_EQ(out.str(), whole);
}

TEST(RtfWriter, LongLinesAreBrokenInTheDocumentOnly) {
  const std::string text(5000, 'x');
  const std::string doc =
      Written(text + Gbk("你好你好你好你好你好你好你好你好你好你好你好你好你好你好"));
  std::istringstream lines(doc);
  std::string line;
  // getline drops the LF but keeps the CR, so the 220 includes one byte of the line end.
  while (std::getline(lines, line))
    EXPECT_LE(line.size(), 220u);
  // A double-byte character is never split between two lines of the document.
  EXPECT_EQ(doc.find("\r\n\\'c3"), std::string::npos);
  // The escapes are c4 e3 for 你 and ba c3 for 好, so a document line that starts with e3 or c3
  // would have begun in mid-character.
  EXPECT_EQ(doc.find("\r\n\\'e3"), std::string::npos);
}

TEST(RtfWriter, HandsOutTheDocumentInBoundedPieces) {
  std::size_t total = 0;
  std::size_t largest = 0;
  RtfWriter writer([&](std::string_view piece) {
    total += piece.size();
    largest = std::max(largest, piece.size());
    return true;
  });
  const std::string piece(1 << 20, '\xc4');  // every byte an escape of four characters
  for (int i = 0; i < 8; ++i)
    writer.Write(piece);
  ASSERT_TRUE(writer.Finish());
  // Eight pieces of 1 MiB at four characters a byte make 32 MiB; the header and the line breaks
  // push the total above that.
  EXPECT_GT(total, 8u * 4 * piece.size());
  // The bound is the same however long the text is: even a 1 MiB Write must leave in pieces of
  // about 64 KiB.
  EXPECT_LE(largest, 64u * 1024 + 16);
}

TEST(RtfWriter, ReportsAFailedWriteAndStopsWriting) {
  int calls = 0;
  // Accepts two pieces and refuses the third. The final count of 3 shows that nothing is handed
  // out after a refusal, though much more text follows.
  RtfWriter writer([&](std::string_view) {
    ++calls;
    return calls < 3;
  });
  for (int i = 0; i < 100; ++i)
    writer.Write(std::string(64 * 1024, 'a'));
  EXPECT_TRUE(writer.Failed());
  EXPECT_FALSE(writer.Finish());
  EXPECT_EQ(calls, 3);
}

TEST(RtfWriter, ReportsAFullDevice) {
  // This Linux device opens normally but fails each write as if the disk were full.
  std::ofstream full("/dev/full", std::ios::binary);
  ASSERT_TRUE(full.is_open());
  EXPECT_FALSE(WriteRtf(std::string(1 << 20, 'a'), full));
  // A new stream is needed: the first one keeps its error state and would fail whatever the writer
  // did.
  std::ofstream fullAgain("/dev/full", std::ios::binary);
  EXPECT_FALSE(WriteRtf("AB", fullAgain));  // small enough to fail only at the flush
}

}  // namespace
}  // namespace tarsimo::textedit
