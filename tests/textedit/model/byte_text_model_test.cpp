#include "textedit/model/byte_text_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_reference.h"

namespace tarsimo::textedit {
namespace {

using namespace std::string_literals;

TEST(ByteTextModelLines, TableOfTexts) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"AB", {"AB"}},
      {"AB\r\n", {"AB"}},
      {"AB\r\n\r\n", {"AB", ""}},
      {"\r\n", {""}},
      {"AB\r\nCD", {"AB", "CD"}},
      {"A\rB\nC", {"A\rB\nC"}},
      {"A\r\r\nB", {"A\r", "B"}},
      {"A\n\r\nB\r", {"A\n", "B\r"}},
      {"\xB0\xA1\r\n\xB0", {"\xB0\xA1", "\xB0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    ByteTextModel m;
    m.SetText(c.text);
    ASSERT_EQ(m.LineCount(), c.lines.size());
    EXPECT_EQ(m.Text(), c.text);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(m.Line(i), c.lines[i]) << i;
      EXPECT_EQ(m.LineLength(i), c.lines[i].size()) << i;
    }
    const Reference ref(c.text);
    for (std::size_t i = 0; i <= c.lines.size() + 1; ++i) {
      EXPECT_EQ(m.LineStart(i), ref.LineStart(i)) << i;
    }
    for (std::size_t p = 0; p <= c.text.size() + 1; ++p) {
      EXPECT_EQ(m.LineOfPosition(p), ref.LineOfPosition(p)) << p;
    }
    EXPECT_EQ(m.EndsWithBreak(), ref.EndsWithBreak());
    EXPECT_EQ(m.Line(c.lines.size()), "");
  }
}

// The display modes' writes, each from a text with everything selected: afterwards
// there is no selection and the caret stands right after the bytes written.
TEST(ByteTextModelWrites, DisplayModesTable) {
  enum class Op { kAccumulate, kAccumulateByReplace, kAddLine, kReplaceFirst };
  struct Case {
    std::string before;
    Op op;
    std::string x;
    std::string after;
    std::size_t caret;
  };
  const Case cases[] = {
      // Accumulate: continue the last line, or set the text of an empty view.
      {"", Op::kAccumulate, "AB", "AB", 2},
      {"AB", Op::kAccumulate, "CD", "ABCD", 4},
      {"AB\r\n", Op::kAccumulate, "CD", "ABCD\r\n", 4},  // after line-by-line
      {"", Op::kAccumulate, "L1\r\n", "L1\r\n", 4},
      {"L1\r\n", Op::kAccumulate, "L2\r\n", "L1L2\r\n\r\n", 6},
      {"L1L2\r\n\r\n", Op::kAccumulate, "L3\r\n", "L1L2\r\nL3\r\n\r\n", 10},
      {"AB", Op::kAccumulate, "", "AB", 2},
      {"AB\r\n", Op::kAccumulate, "", "AB\r\n", 2},
      {"A\r", Op::kAccumulate, "\nB", "A\r\nB", 4},
      {"", Op::kAccumulateByReplace, "AB", "AB", 2},
      {"AB\r\n", Op::kAccumulateByReplace, "CD", "ABCD\r\n", 4},
      {"L1\r\n", Op::kAccumulateByReplace, "L2\r\n", "L1L2\r\n\r\n", 6},
      {"L1L2\r\n\r\n", Op::kAccumulateByReplace, "L3\r\n", "L1L2\r\nL3\r\n\r\n", 10},
      // Line by line: add the arrival as a line.
      {"", Op::kAddLine, "AB", "AB\r\n", 4},
      {"AB\r\n", Op::kAddLine, "CD", "AB\r\nCD\r\n", 8},
      {"AB", Op::kAddLine, "CD", "AB\r\nCD", 6},  // after accumulate
      {"", Op::kAddLine, "AB\r\n", "AB\r\n\r\n", 6},
      {"", Op::kAddLine, "", "\r\n", 2},
      {"AB", Op::kAddLine, "", "AB\r\n", 4},
      {"AB\r\n", Op::kAddLine, "", "AB\r\n\r\n", 6},
      // Replacing a line keeps the break after it; breaks inside X split it.
      {"AB\r\nCD", Op::kReplaceFirst, "X\r\nY", "X\r\nY\r\nCD", 4},
      {"AB\r\nCD\r\n", Op::kReplaceFirst, "", "\r\nCD\r\n", 0},
      {"AB", Op::kReplaceFirst, "XYZ", "XYZ", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before) + " <- " + testing::PrintToString(c.x));
    ByteTextModel m;
    m.SetText(c.before);
    m.SelectAll();
    const std::size_t last = m.LineCount() == 0 ? 0 : m.LineCount() - 1;
    switch (c.op) {
      case Op::kAccumulate:
        m.AppendToLine(last, c.x);
        break;
      case Op::kAccumulateByReplace:
        m.ReplaceLine(last, m.Line(last) + c.x);
        break;
      case Op::kAddLine:
        m.AddLine(c.x);
        break;
      case Op::kReplaceFirst:
        m.ReplaceLine(0, c.x);
        break;
    }
    EXPECT_EQ(m.Text(), c.after);
    EXPECT_EQ(m.SelLength(), 0u);
    EXPECT_EQ(m.Caret(), c.caret);
    EXPECT_EQ(m.Anchor(), c.caret);
  }
}

TEST(ByteTextModelWrites, NoSuchLineChangesNothing) {
  ByteTextModel m;
  m.SetText("AB\r\nCD");
  EXPECT_THROW(m.ReplaceLine(3, "X"), std::out_of_range);
  EXPECT_THROW(m.AppendToLine(3, "X"), std::out_of_range);
  EXPECT_EQ(m.Text(), "AB\r\nCD");
  m.ReplaceLine(2, "X");  // the empty place at the end
  EXPECT_EQ(m.Text(), "AB\r\nCDX");
}

// Character boundaries: checked against a walk from the start of the text.
TEST(ByteTextModelPositions, CharacterBoundaries) {
  const std::string texts[] = {
      "A\xB0\xA1"
      "B",
      "\xB0\xB0\xB0"
      "A",                         // odd run of lead bytes, last one pairs with A
      "\xB0\xB0\xB0\x30",          // odd run, last one stands alone before '0'
      "\xB0\xB0\xB0\xB0\xB0",      // odd run to the end
      "\x81\x7F\xFE\x40\xFF\x40",  // 0x7F is no trail byte, 0xFF no lead byte
      "\x80\x40\xB0\r\n\xB0",
      "",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    ByteTextModel m;
    m.SetText(text);
    const std::vector<bool> boundary = ReferenceBoundaries(text);
    for (std::size_t p = 0; p <= text.size(); ++p) {
      EXPECT_EQ(m.IsCharBoundary(p), boundary[p]) << p;
      std::size_t prev = p == 0 ? 0 : p - 1;
      while (prev > 0 && !boundary[prev])
        --prev;
      EXPECT_EQ(m.PrevCharBoundary(p), prev) << p;
      std::size_t next = std::min(p + 1, text.size());
      while (next < text.size() && !boundary[next])
        ++next;
      EXPECT_EQ(m.NextCharBoundary(p), next) << p;
      m.SetSelection(p, p);
      EXPECT_EQ(m.Caret(), boundary[p] ? p : p - 1) << p;
    }
  }
}

TEST(ByteTextModelPositions, SelectionNeverSplitsACharacter) {
  ByteTextModel m;
  m.SetText(
      "A\xB0\xA1"
      "B");
  m.SetSelection(4, 2);
  EXPECT_EQ(m.Anchor(), 4u);
  EXPECT_EQ(m.Caret(), 1u);
  m.SetSelStart(2);
  m.SetSelLength(1);
  EXPECT_EQ(m.SelStart(), 1u);
  EXPECT_EQ(m.SelLength(), 0u);  // 1 + 1 is inside the character too
  m.SetSelLength(2);
  EXPECT_EQ(m.SelectedText(), "\xB0\xA1");

  // Deleting inside a character takes the whole character.
  m.DeleteRange(2, 1);
  EXPECT_EQ(m.Text(), "AB");
  EXPECT_EQ(m.Caret(), 1u);

  // An edit that pairs a lone lead byte with the byte after it moves the caret to
  // the new character's start.
  m.SetText(
      "\xB0"
      "0\xA1");
  m.DeleteRange(1, 1);
  EXPECT_EQ(m.Text(), "\xB0\xA1");
  EXPECT_EQ(m.Caret(), 0u);
}

TEST(ByteTextModelFind, Boundaries) {
  struct Case {
    std::string text;
    std::string needle;
    std::size_t from;
    std::optional<std::size_t> found;
  };
  const std::string twoChars = "\xB0\xA1\xA1\xA2";
  const Case cases[] = {
      {"abcabc", "abc", 0, 0},
      {"abcabc", "abc", 3, 3},
      {"abcabc", "abc", 6, std::nullopt},
      {"abcabc", "abc", 1, 3},
      {"aaa", "aa", 0, 0},
      {"aaa", "aa", 2, std::nullopt},
      {"ABC", "abc", 0, std::nullopt},
      {"xxab", "ab", 0, 2},  // ends at the very end
      {"xxab", "ab", 4, std::nullopt},
      {"xxab", "ab", 9, std::nullopt},
      {"", "a", 0, std::nullopt},
      {"abc", "", 0, std::nullopt},
      {"ab", "abc", 0, std::nullopt},
      {"AB\r\nCD", "CD", 0, 4},
      {twoChars, "\xA1\xA1", 0, std::nullopt},    // would start on a trail byte
      {twoChars + "\xA1\xA1", "\xA1\xA1", 0, 4},  // the real one after it
      {"A\xB0\xA1", "A\xB0", 0, std::nullopt},    // would end inside one
      {"\xB0\xA1", "\xA1", 0, std::nullopt},
      {"\xB0"
       "A",
       "A", 0, std::nullopt},  // A is a trail byte here
      {"\xB0\xB0\xB0"
       "A",
       "\xB0"
       "A",
       0, 2},
      {"\xB0\xB0\xB0"
       "A",
       "\xB0\xB0", 0, 0},
      {"\xB0\xB0\xB0"
       "A",
       "\xB0\xB0", 1, std::nullopt},
      {"\xB0\xA1"
       "B\xB0\xA1",
       "\xB0\xA1", 1, 3},              // from inside a character
      {"\x81\x80\x80", "\x80", 0, 2},  // a trail byte first, then the euro sign
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " / " + testing::PrintToString(c.needle) +
                 " from " + std::to_string(c.from));
    ByteTextModel m;
    m.SetText(c.text);
    EXPECT_EQ(m.Find(c.needle, c.from), c.found);
  }
}

TEST(ByteTextModelFind, LongRunOfLeadBytes) {
  // Every candidate lies in one run of lead bytes, whose boundaries alternate.
  const std::string run(20000, '\xB0');
  const std::string leadThenA =
      "\xB0"
      "A";
  ByteTextModel m;
  m.SetText(run + "A");
  EXPECT_EQ(m.Find("\xB0\xB0", 1), 2u);
  EXPECT_EQ(m.Find(leadThenA, 0), std::nullopt);         // only at 19999, on a trail byte
  EXPECT_EQ(m.Find(run.substr(0, 4), 3), 4u);            // 3 is inside a character
  EXPECT_EQ(m.Find(run.substr(0, 5), 0), std::nullopt);  // always ends inside one
}

class RecordingListener : public ByteTextModel::Listener {
 public:
  explicit RecordingListener(const ByteTextModel& m) : m_(m) {}
  void TextChanged(std::size_t position, std::size_t removed, std::size_t inserted) override {
    events.push_back("text " + std::to_string(position) + " -" + std::to_string(removed) + " +" +
                     std::to_string(inserted) + " size " + std::to_string(m_.Size()));
  }
  void SelectionChanged() override {
    events.push_back("selection " + std::to_string(m_.Anchor()) + "," + std::to_string(m_.Caret()));
  }
  std::vector<std::string> events;

 private:
  const ByteTextModel& m_;
};

TEST(ByteTextModelListener, ToldOfEveryChangeAfterTheModelIsConsistent) {
  ByteTextModel m;
  RecordingListener l(m);
  m.SetListener(&l);
  m.AddLine("AB");         // text 0 -0 +4, caret 4
  m.AppendToLine(0, "C");  // inserted before the break, caret 3
  m.SelectAll();
  m.SelectAll();  // nothing moved: no event
  m.ReplaceSelection("xy");
  m.Undo();
  m.Clear();
  m.SetListener(nullptr);
  m.AddLine("gone");
  const std::vector<std::string> expected = {
      "text 0 -0 +4 size 4", "selection 4,4",       "text 2 -0 +1 size 5", "selection 3,3",
      "selection 0,5",       "text 0 -5 +2 size 2", "selection 2,2",       "text 0 -2 +5 size 5",
      "selection 0,5",       "text 0 -5 +0 size 0", "selection 0,0",
  };
  EXPECT_EQ(l.events, expected);
}

TEST(ByteTextModelUndo, TypingRunIsOneStepPasteAndCutAreTheirOwn) {
  ByteTextModel m;
  m.SetText("hello");
  m.SetSelection(1, 4);
  for (const char* key : {"X", "Y", "\xB0\xA1"})
    m.ReplaceSelection(key);
  EXPECT_EQ(m.Text(), "hXY\xB0\xA1o");
  m.ReplaceSelection("PASTE", EditKind::kPaste);
  m.ReplaceSelection("z");
  m.SetSelection(0, 1);
  m.ReplaceSelection("", EditKind::kCut);
  EXPECT_EQ(m.Text(), "XY\xB0\xA1PASTEzo");

  m.Undo();  // the cut
  EXPECT_EQ(m.Text(), "hXY\xB0\xA1PASTEzo");
  EXPECT_EQ(m.SelectedText(), "h");
  m.Undo();  // z
  EXPECT_EQ(m.Text(), "hXY\xB0\xA1PASTEo");
  m.Undo();  // the paste
  EXPECT_EQ(m.Text(), "hXY\xB0\xA1o");
  m.Undo();  // the run of typing, with the selection it replaced
  EXPECT_EQ(m.Text(), "hello");
  EXPECT_EQ(m.SelStart(), 1u);
  EXPECT_EQ(m.SelLength(), 3u);
  EXPECT_FALSE(m.CanUndo());
  m.Undo();
  EXPECT_EQ(m.Text(), "hello");
}

TEST(ByteTextModelUndo, CaretMoveEndsATypingRunAndDeletionsMerge) {
  ByteTextModel m;
  m.ReplaceSelection("a");
  m.ReplaceSelection("b");
  m.SetSelStart(0);
  m.ReplaceSelection("c");
  EXPECT_EQ(m.Text(), "cab");
  m.Undo();
  EXPECT_EQ(m.Text(), "ab");
  m.Undo();
  EXPECT_EQ(m.Text(), "");

  m.SetText(
      "abc\xB0\xA1"
      "def");
  m.DeleteRange(5, 1);  // Backspace, Backspace, Backspace
  m.DeleteRange(3, 2);
  m.DeleteRange(2, 1);
  m.DeleteRange(2, 1);  // Delete
  EXPECT_EQ(m.Text(), "abf");
  m.Undo();
  EXPECT_EQ(m.Text(),
            "abc\xB0\xA1"
            "def");
  EXPECT_FALSE(m.CanUndo());
}

TEST(ByteTextModelUndo, LineWritesAreNeverUndone) {
  // The user types after received text, more text arrives: undo removes the typing
  // and leaves every received byte.
  ByteTextModel m;
  m.AddLine("AB");
  EXPECT_FALSE(m.CanUndo());
  m.SetSelStart(m.Size());
  m.ReplaceSelection("X");
  m.AppendToLine(m.LineCount() - 1, "CD");  // accumulate: continues the user's line
  m.AddLine("EF");
  EXPECT_EQ(m.Text(), "AB\r\nXCD\r\nEF");
  ASSERT_TRUE(m.CanUndo());
  m.Undo();
  EXPECT_EQ(m.Text(), "AB\r\nCD\r\nEF");

  // An edit in an earlier line, then lines added at the end: still undoable.
  m.SetSelection(0, 1);
  m.ReplaceSelection("", EditKind::kCut);
  m.AddLine("GH");
  m.Undo();
  EXPECT_EQ(m.Text(), "AB\r\nCD\r\nEF\r\nGH");

  // A line write before the user's edit ends the history; the text stays.
  m.SetSelStart(m.Size());
  m.ReplaceSelection("Y");
  m.ReplaceLine(0, "ZZ");
  EXPECT_FALSE(m.CanUndo());
  m.Undo();
  EXPECT_EQ(m.Text(), "ZZ\r\nCD\r\nEF\r\nGHY");

  // Select all, then an arrival: no selection, caret after the written text.
  m.SelectAll();
  m.AppendToLine(m.LineCount() - 1, "!");
  EXPECT_EQ(m.SelLength(), 0u);
  EXPECT_EQ(m.Caret(), m.Size());
}

TEST(ByteTextModelUndo, WholeTextWritesEndTheHistory) {
  ByteTextModel m;
  m.ReplaceSelection("abc");
  m.Clear();
  EXPECT_FALSE(m.CanUndo());
  m.ReplaceSelection("abc");
  m.SetText("new");
  EXPECT_FALSE(m.CanUndo());
  EXPECT_EQ(m.Caret(), 0u);
}

TEST(ByteTextModelUndo, HistoryIsBounded) {
  ByteTextModel m;
  for (std::size_t i = 0; i < ByteTextModel::kMaxUndoSteps + 5; ++i) {
    m.ReplaceSelection("p", EditKind::kPaste);
  }
  std::size_t steps = 0;
  while (m.CanUndo()) {
    m.Undo();
    ++steps;
  }
  EXPECT_EQ(steps, ByteTextModel::kMaxUndoSteps);
  EXPECT_EQ(m.Text(), "ppppp");

  // Removing more than the history may hold is done, but cannot be undone.
  m.SetText(std::string(ByteTextModel::kMaxUndoBytes + 1, 'x'));
  m.ReplaceSelection("a", EditKind::kPaste);
  m.SelectAll();
  m.ReplaceSelection("", EditKind::kCut);
  EXPECT_TRUE(m.Empty());
  EXPECT_FALSE(m.CanUndo());
}

}  // namespace
}  // namespace tarsimo::textedit
