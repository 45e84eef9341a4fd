// Character boundaries in each encoding: the caret, the selection, deletion and the
// find never split a character, over one text read three ways.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "textedit/model/byte_text_model.h"

namespace tarsimo::textedit {
namespace {

// "A", 中 in UTF-8, 中 in code page 936, é in UTF-8, a byte that is no character in
// either, "B".
const std::string kText =
    "A\xE4\xB8\xAD\xD6\xD0\xC3\xA9\xFF"
    "B";

struct EncodingCase {
  Encoding encoding;
  std::set<std::size_t> boundaries;
};

const std::vector<EncodingCase> kCases = {
    // Code page 936 pairs E4 B8, AD D6 and D0 C3; A9 has no trail byte after it.
    {Encoding::kGb18030, {0, 1, 3, 5, 7, 8, 9, 10}},
    // UTF-8 takes 中 and é; D6 and D0 start no well-formed sequence.
    {Encoding::kUtf8, {0, 1, 4, 5, 6, 8, 9, 10}},
    {Encoding::kLatin1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
};

std::size_t Below(const std::set<std::size_t>& b, std::size_t p) {
  return *std::prev(b.upper_bound(p));
}

TEST(EncodingBoundaries, CaretAndSelectionStopOnlyBetweenCharacters) {
  for (const EncodingCase& c : kCases) {
    const auto name = EncodingName(c.encoding);
    ByteTextModel model;
    model.SetEncoding(c.encoding);
    model.SetText(kText);
    for (std::size_t p = 0; p <= kText.size(); ++p) {
      const bool boundary = c.boundaries.count(p) != 0;
      EXPECT_EQ(model.IsCharBoundary(p), boundary) << name << " at " << p;
      if (p < kText.size()) {
        EXPECT_EQ(model.NextCharBoundary(p), *c.boundaries.upper_bound(p)) << name << " at " << p;
      }
      if (p > 0) {
        EXPECT_EQ(model.PrevCharBoundary(p), Below(c.boundaries, p - 1)) << name << " at " << p;
      }
      model.SetSelection(p, kText.size() - p);
      EXPECT_EQ(model.Anchor(), Below(c.boundaries, p)) << name << " at " << p;
      EXPECT_EQ(model.Caret(), Below(c.boundaries, kText.size() - p)) << name << " at " << p;
      ASSERT_NO_THROW(model.Check()) << name;
    }
  }
}

TEST(EncodingBoundaries, FindNeverMatchesPartOfACharacter) {
  for (const EncodingCase& c : kCases) {
    ByteTextModel model;
    model.SetEncoding(c.encoding);
    model.SetText(kText + kText);
    auto boundary = [&](std::size_t p) { return c.boundaries.count(p % kText.size()) != 0; };
    for (std::size_t start = 0; start < kText.size(); ++start) {
      for (std::size_t length = 1; start + length <= kText.size(); ++length) {
        const std::string needle = kText.substr(start, length);
        std::optional<std::size_t> expected;
        for (std::size_t q = 0; q + length <= 2 * kText.size() && !expected; ++q)
          if (model.TextRange(q, length) == needle && boundary(q) && boundary(q + length))
            expected = q;
        EXPECT_EQ(model.Find(needle, 0), expected)
            << EncodingName(c.encoding) << " bytes " << start << "+" << length;
      }
    }
  }
}

TEST(EncodingBoundaries, DeletionTakesWholeCharacters) {
  const std::vector<std::pair<Encoding, std::string>> cases = {
      {Encoding::kGb18030,
       "A\xAD\xD6\xD0\xC3\xA9\xFF"
       "B"},
      {Encoding::kUtf8,
       "A\xD6\xD0\xC3\xA9\xFF"
       "B"},
      {Encoding::kLatin1,
       "A\xE4\xAD\xD6\xD0\xC3\xA9\xFF"
       "B"},
  };
  for (const auto& [encoding, left] : cases) {
    ByteTextModel model;
    model.SetEncoding(encoding);
    model.SetText(kText);
    model.DeleteRange(2, 1);  // the second byte of 中 in UTF-8
    EXPECT_EQ(model.Text(), left) << EncodingName(encoding);
    model.Undo();
    EXPECT_EQ(model.Text(), kText) << EncodingName(encoding);
  }
}

TEST(EncodingBoundaries, ANewEncodingKeepsTheBytesAndMovesTheCaretOffSplits) {
  ByteTextModel model;
  model.SetEncoding(Encoding::kLatin1);
  model.SetText(kText);
  model.SetSelection(3, 7);
  model.SetEncoding(Encoding::kUtf8);
  EXPECT_EQ(model.Text(), kText);
  EXPECT_EQ(model.Anchor(), 1u);
  EXPECT_EQ(model.Caret(), 6u);
  EXPECT_EQ(model.GetEncoding(), Encoding::kUtf8);
  ASSERT_NO_THROW(model.Check());
}

TEST(EncodingBoundaries, AUtf8CharacterArrivingInPiecesBecomesOne) {
  ByteTextModel model;
  model.SetEncoding(Encoding::kUtf8);
  model.AppendToLine(0, "A\xF0\x9F");
  EXPECT_TRUE(model.IsCharBoundary(2));  // cut off: each byte stands alone for now
  model.AppendToLine(0, "\x98");
  EXPECT_TRUE(model.IsCharBoundary(3));
  model.AppendToLine(0, "\x80");
  for (std::size_t p = 2; p <= 4; ++p)
    EXPECT_FALSE(model.IsCharBoundary(p)) << p;
  EXPECT_EQ(model.NextCharBoundary(1), 5u);
  EXPECT_EQ(model.Caret(), 5u);
  model.RemovePrefix(2);  // widened to the whole character
  EXPECT_EQ(model.Size(), 0u);
}

}  // namespace
}  // namespace tarsimo::textedit
