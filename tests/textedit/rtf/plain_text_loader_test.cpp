/*
 * Loads file contents as text for the send box: rich text is read as such, other bytes keep their
 * values and just have their line ends made CR LF. The first tests take the text in one string.
 * The later ones use the form with two callbacks, one that receives the pieces and one that hears
 * of progress and can stop the work, and compare the joined pieces with the one-string result.
 */
#include "textedit/rtf/plain_text_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "test_text.h"

namespace tarsimo::textedit {
namespace {

// LF CR counts as two line ends and CR LF as one, so "A\r\r\nB" has an empty line in the middle.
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

namespace tarsimo::textedit {
namespace {

struct Pieces {
  std::string joined;
  std::vector<std::size_t> sizes;
  // What SendBoxTextOfFile returned: false when it was stopped.
  bool whole = false;
};

// SendBoxTextOfFile in pieces; `stopAt`: the answer false once the work reaches it.
Pieces InPieces(std::string_view bytes, std::size_t stopAt = SIZE_MAX) {
  Pieces pieces;
  std::size_t lastDone = 0;
  pieces.whole = SendBoxTextOfFile(
      bytes,
      [&](std::string_view piece) {
        pieces.joined += piece;
        pieces.sizes.push_back(piece.size());
      },
      [&](std::size_t done) {
        // Progress may not go back, and may run up to twice the input size.
        EXPECT_GE(done, lastDone);
        EXPECT_LE(done, 2 * bytes.size());
        lastDone = done;
        return done < stopAt;
      });
  return pieces;
}

TEST(PlainTextLoader, InPiecesGivesExactlyTheWholeText) {
  // Line ends of every kind across the edges between pieces; a CR LF at the very edge.
  std::string plain;
  while (plain.size() < 3 * kSendBoxPieceBytes)
    plain += "line \xC4\xE3\r\nnext\rmore\n";
  // CR is the last byte before the edge and LF the first after it; they must still give one break,
  // not two.
  plain.replace(kSendBoxPieceBytes - 1, 2, "\r\n");
  plain.replace(2 * kSendBoxPieceBytes - 2, 2, "\r\r");
  std::string rtf = "{\\rtf1\\ansi ";
  while (rtf.size() < 3 * kSendBoxPieceBytes)
    rtf += "Hello {\\b bold} \\'c4\\'e3\\par\n";
  rtf += "}";
  for (const std::string& bytes : {plain, rtf, std::string("A\nB"), std::string()}) {
    const Pieces pieces = InPieces(bytes);
    EXPECT_TRUE(pieces.whole);
    // Compared inside EXPECT_TRUE so that a failure does not print both long strings.
    EXPECT_TRUE(pieces.joined == SendBoxTextOfFile(bytes)) << bytes.substr(0, 20);
    for (const std::size_t size : pieces.sizes)
      EXPECT_LE(size, 2 * kSendBoxPieceBytes);
  }
  EXPECT_EQ(InPieces(plain).sizes.size(), 4u) << "a piece ends before a CR that an LF may follow";
}

TEST(PlainTextLoader, InPiecesStopsWhenToldTo) {
  const std::string plain(3 * kSendBoxPieceBytes, 'x');
  std::string rtf = "{\\rtf1 " + std::string(3 * kSendBoxPieceBytes, 'y') + "}";
  for (const std::string& bytes : {plain, rtf}) {
    const Pieces stopped = InPieces(bytes, bytes.size() / 2);
    EXPECT_FALSE(stopped.whole);
    // Stopped early, the text is either not handed over at all or shorter than the input; the full
    // plain text would be exactly bytes.size() long.
    EXPECT_TRUE(stopped.joined.empty() || stopped.joined.size() < bytes.size());
  }
}

}  // namespace
}  // namespace tarsimo::textedit
