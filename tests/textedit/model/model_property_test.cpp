// Random sequences of operations, checked against the naive reference model and
// against the model's own invariants. Deterministic: fixed seeds.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model_reference.h"
#include "textedit/model/byte_text_model.h"

namespace tarsimo::textedit {
namespace {

// Bytes the display modes write, and bytes the user types: undo may only ever
// remove the user's.
constexpr std::string_view kLineBytes = "0123456789\r\n\xC1\xC2";
constexpr std::string_view kUserBytes =
    "ab\r\n\xB0"
    "A";

// Digits, C1 and C2 occur in kLineBytes alone, so one of them in a removed stretch proves that a
// line write put it there. CR and LF are in both alphabets and prove nothing, so they are left
// out.
bool HasLineWriteBytes(std::string_view s) {
  for (char c : s) {
    if ((c >= '0' && c <= '9') || c == '\xC1' || c == '\xC2') return true;
  }
  return false;
}

// Keeps a copy of the text from the listener's reports alone.
class MirrorListener : public ByteTextModel::Listener {
 public:
  explicit MirrorListener(const ByteTextModel& m) : m_(m) {}
  void TextChanged(std::size_t position, std::size_t removed, std::size_t inserted) override {
    // The model must already hold the new text when it reports, since the inserted bytes are read
    // back from it at `position`. This check comes first because substr throws when the position
    // lies past the end of the mirror.
    ASSERT_LE(position + removed, mirror.size());
    // Taken before the replace: once the model has changed, the mirror is the one place here that
    // still has the removed bytes.
    lastRemoved = mirror.substr(position, removed);
    mirror.replace(position, removed, m_.TextRange(position, inserted));
    ASSERT_EQ(mirror.size(), m_.Size());
    lastPosition = position;
    lastInserted = m_.TextRange(position, inserted);
    // Lets Fuzzer::Step see that an Undo with nothing to undo reports no change.
    ++changes;
  }
  void SelectionChanged() override {}
  std::string mirror;
  std::string lastRemoved;
  std::string lastInserted;
  std::size_t lastPosition = 0;
  int changes = 0;

 private:
  const ByteTextModel& m_;
};

// Applies each random operation twice, to the model and as a plain string edit on t_, and works
// out where anchor and caret must end. Step makes one such move and Check compares the two sides.
// Undo is the exception: t_ has no history, so there the listener's report is replayed.
class Fuzzer {
 public:
  explicit Fuzzer(unsigned seed) : rng_(seed), mirror_(m_) { m_.SetListener(&mirror_); }

  // Both ends are included, which sets the odds below: Uniform(1) == 0 is one in two, Uniform(3)
  // == 0 one in four. An index into a container therefore needs size() - 1 as its bound.
  std::size_t Uniform(std::size_t n) {  // 0..n
    return std::uniform_int_distribution<std::size_t>(0, n)(rng_);
  }

  std::string RandomText(std::string_view alphabet) {
    std::size_t length = Uniform(8);
    if (Uniform(50) == 0) length = Uniform(20000);  // crosses chunks
    std::string s;
    for (std::size_t i = 0; i < length; ++i)
      s += alphabet[Uniform(alphabet.size() - 1)];
    return s;
  }

  // Where the model must put a position: clamped to the end, then moved back off the middle of a
  // character. One byte back is enough, as a code page 936 character has at most two. At 0 there
  // is a boundary, so p - 1 cannot wrap. It reads t_ as it is now, so edit t_ first when the caret
  // belongs to the new text.
  std::size_t Snap(std::size_t p) const {
    p = std::min(p, t_.size());
    return ReferenceBoundaries(t_)[p] ? p : p - 1;
  }

  void Step() {
    std::string& t = t_;
    // Holds its own copy, so its line starts and ends stay those of the text before the edit, even
    // after t has changed.
    const Reference ref(t_);
    const std::size_t lines = ref.LineCount();
    // Thirteen values for eleven numbered cases: the default, Undo, gets both 11 and 12.
    switch (Uniform(12)) {
      case 0: {
        if (Uniform(3) != 0) break;
        t = RandomText(kUserBytes);
        m_.SetText(t);
        anchor_ = caret_ = 0;
        break;
      }
      case 1: {
        // May equal LineCount(), one past the last line. The reference puts the start and end of
        // such a line at the end of the text, so the replacement becomes an append there.
        const std::size_t i = Uniform(lines);
        const std::string x = RandomText(kLineBytes);
        const std::size_t start = ref.LineStart(i);
        t.replace(start, ref.LineEnd(i) - start, x);
        m_.ReplaceLine(i, x);
        anchor_ = caret_ = Snap(start + x.size());
        break;
      }
      case 2:
      case 3: {
        // Two times in three the last line, otherwise a random one. The test for zero lines keeps
        // lines - 1 from wrapping.
        const std::size_t i = Uniform(2) == 0 ? Uniform(lines) : (lines == 0 ? 0 : lines - 1);
        const std::string s = RandomText(kLineBytes);
        const std::size_t end = ref.LineEnd(i);
        t.insert(end, s);
        m_.AppendToLine(i, s);
        anchor_ = caret_ = Snap(end + s.size());
        break;
      }
      case 4: {
        const std::string x = RandomText(kLineBytes);
        // A break goes after the new line when the text is empty or ends with one, otherwise
        // before it. Adding B to "A" gives "A\r\nB", while adding B to "A\r\n" gives "A\r\nB\r\n".
        t += (t.empty() || ref.EndsWithBreak()) ? x + "\r\n" : "\r\n" + x;
        m_.AddLine(x);
        anchor_ = caret_ = t.size();
        break;
      }
      case 5:
      case 6: {
        // Reaches up to two bytes past the end, so the model has to clamp as Snap does.
        anchor_ = Snap(Uniform(t.size() + 2));
        caret_ = Uniform(3) == 0 ? anchor_ : Snap(Uniform(t.size() + 2));
        m_.SetSelection(anchor_, caret_);
        break;
      }
      case 7:
      case 8: {
        const std::string s = RandomText(kUserBytes);
        const EditKind kind = Uniform(1) == 0 ? EditKind::kTyping : EditKind::kPaste;
        const std::size_t start = std::min(anchor_, caret_);
        t.replace(start, std::max(anchor_, caret_) - start, s);
        m_.ReplaceSelection(s, kind);
        // The inserted bytes can pair with what follows. With a boundary at 4, inserting B0 there
        // before an "A" makes one character of the two, so the caret goes to 4 and not 5.
        anchor_ = caret_ = Snap(start + s.size());
        break;
      }
      case 9: {
        const std::size_t position = Uniform(t.size() + 1);
        const std::size_t length = Uniform(3) == 0 ? Uniform(t.size()) : Uniform(3);
        // The range widens to whole characters: the start moves back and the end forward. For B0
        // "A" at 0, deleting one byte at 1 removes 0 to 2, and so does a length of 0 at 1.
        const std::size_t start = Snap(position);
        std::size_t end = std::min(position, t.size()) +
                          std::min(length, t.size() - std::min(position, t.size()));
        if (!ReferenceBoundaries(t)[end]) ++end;
        t.erase(start, end - start);
        m_.DeleteRange(position, length, Uniform(1) == 0 ? EditKind::kDelete : EditKind::kCut);
        // Snapped again after the erase, which can join two neighbours. Taking the CR out of B0 CR
        // "A" leaves one character, and the caret moves from 1 to 0.
        anchor_ = caret_ = Snap(start);
        break;
      }
      case 10: {
        // Mostly a little, sometimes most of the text.
        std::size_t n = Uniform(3) == 0 ? Uniform(t.size()) : Uniform(20);
        n = std::min(n, t.size());
        // The cut must fall between characters. That also keeps the later boundaries where they
        // were, so anchor and caret just shift by n, down to 0, and need no Snap.
        if (!ReferenceBoundaries(t)[n]) ++n;
        t.erase(0, n);
        m_.RemovePrefix(n);
        anchor_ = anchor_ > n ? anchor_ - n : 0;
        caret_ = caret_ > n ? caret_ - n : 0;
        break;
      }
      default: {
        const int before = mirror_.changes;
        const bool could = m_.CanUndo();
        m_.Undo();
        // With an empty history Undo must leave the text alone and report nothing.
        if (!could) {
          ASSERT_EQ(mirror_.changes, before);
          break;
        }
        ASSERT_FALSE(HasLineWriteBytes(mirror_.lastRemoved))
            << "undo removed text that a line write put there";
        // Replays the last report alone, so an Undo has to arrive as a single change or the next
        // Check finds the texts apart. Whether it restores the right bytes is left to the next
        // test.
        t.replace(mirror_.lastPosition, mirror_.lastRemoved.size(), mirror_.lastInserted);
        const std::vector<bool> boundary = ReferenceBoundaries(t);
        ASSERT_TRUE(boundary[m_.Anchor()] && boundary[m_.Caret()]);
        anchor_ = m_.Anchor();
        caret_ = m_.Caret();
        break;
      }
    }
  }

  // Sizes, line count and selection are compared on every call, the whole text and the search only
  // when `full` is set, as they cost time in proportion to the text. A few random probes cover
  // lines and ranges in between.
  void Check(bool full) {
    ASSERT_NO_THROW(m_.Check());
    const Reference ref(t_);
    const std::string& t = t_;
    ASSERT_EQ(m_.Size(), t.size());
    ASSERT_EQ(m_.LineCount(), ref.LineCount());
    ASSERT_EQ(m_.EndsWithBreak(), ref.EndsWithBreak());
    ASSERT_EQ(m_.Anchor(), anchor_);
    ASSERT_EQ(m_.Caret(), caret_);
    ASSERT_EQ(mirror_.mirror.size(), t.size());
    if (full) {
      ASSERT_EQ(m_.Text(), t);
      ASSERT_EQ(mirror_.mirror, t);
    }
    const std::size_t lines = ref.LineCount();
    for (int k = 0; k < 3; ++k) {
      // Includes the line one past the last, which must start at the end of the text and have
      // length 0.
      const std::size_t i = Uniform(lines);
      ASSERT_EQ(m_.LineStart(i), ref.LineStart(i)) << i;
      ASSERT_EQ(m_.LineLength(i), ref.LineEnd(i) - ref.LineStart(i)) << i;
      const std::size_t p = Uniform(t.size());
      ASSERT_EQ(m_.LineOfPosition(p), ref.LineOfPosition(p)) << p;
      const std::size_t from = Uniform(t.size());
      const std::size_t length = Uniform(300);
      ASSERT_EQ(m_.TextRange(from, length), t.substr(from, length));
    }
    if (lines > 0) {
      ASSERT_EQ(m_.Line(lines - 1), ref.Line(lines - 1));
    }
    // An empty text has no byte to take a needle from, and t.size() - 1 would wrap.
    if (full && !t.empty()) {
      const std::size_t at = Uniform(t.size() - 1);
      // One to four bytes cut from the text without regard to characters. A needle that begins or
      // ends inside one makes Find pass over places where the bytes agree.
      const std::string needle = t.substr(at, 1 + Uniform(3));
      const std::size_t from = Uniform(t.size());
      ASSERT_EQ(m_.Find(needle, from), ref.Find(needle, from)) << testing::PrintToString(needle);
      const std::vector<bool> boundary = ReferenceBoundaries(t);
      for (int k = 0; k < 4; ++k) {
        const std::size_t p = Uniform(t.size());
        ASSERT_EQ(m_.IsCharBoundary(p), boundary[p]) << p;
      }
    }
  }

  // Declared before mirror_, which is constructed with a reference to it.
  ByteTextModel m_;
  std::string t_;  // what the text must be

 private:
  std::mt19937 rng_;
  MirrorListener mirror_;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
};

TEST(ByteTextModelProperty, RandomOperationsMatchTheReference) {
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Fuzzer f(seed);
    for (int step = 0; step < 1500; ++step) {
      f.Step();
      // An ASSERT inside Step or Check returns from that function alone, so the loop has to ask
      // for the failure itself to stop at the first bad step.
      ASSERT_FALSE(testing::Test::HasFatalFailure()) << "step " << step;
      f.Check(f.t_.size() < 4096 || step % 64 == 0);
      ASSERT_FALSE(testing::Test::HasFatalFailure()) << "step " << step;
    }
  }
}

// User edits at the start, lines arriving at the end: undoing every step gives back
// the original start, and the arrived text is never touched.
TEST(ByteTextModelProperty, UndoRestoresEveryStepAndKeepsArrivedText) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto uniform = [&rng](std::size_t n) {
      return std::uniform_int_distribution<std::size_t>(0, n)(rng);
    };
    ByteTextModel m;
    m.SetText("HEAD\r\n");
    m.AddLine("first");
    // The length of "HEAD\r\n". Bytes before headLength belong to the user, bytes from there on
    // came from line writes. The split is by position, so both can use kUserBytes here.
    std::size_t headLength = 6;
    std::vector<std::string> heads;  // the start before each undoable step
    for (int step = 0; step < 300; ++step) {
      ASSERT_NO_THROW(m.Check()) << "step " << step;
      const std::string text = m.Text();
      if (uniform(2) == 0) {
        std::string s(uniform(5), 'x');
        for (char& c : s)
          c = kUserBytes[uniform(kUserBytes.size() - 1)];
        if (uniform(1) == 0) {
          m.AddLine(s);
        } else {
          m.AppendToLine(m.LineCount() - 1, s);
        }
        ASSERT_EQ(m.Text().substr(0, headLength), text.substr(0, headLength));
        continue;
      }
      // Stops short of the head's closing CR LF, so the head keeps that break and a lone lead byte
      // typed at its end cannot pair with arrived text.
      const std::size_t a = uniform(headLength - 2);
      const std::size_t c = uniform(headLength - 2);
      m.SetSelection(a, c);
      // Asked of the model, since SetSelection may have moved both ends off the middle of
      // characters and the length need not be the distance from a to c.
      const std::size_t removed = m.SelLength();
      std::string s(uniform(4), 'y');
      for (char& ch : s)
        ch = kUserBytes[uniform(kUserBytes.size() - 1)];
      // Nothing removed and nothing inserted is no undo step; a head saved for it would put
      // `heads` out of line with the history.
      if (removed == 0 && s.empty()) continue;
      heads.push_back(text.substr(0, headLength));
      m.ReplaceSelection(s, s.empty() ? EditKind::kCut : EditKind::kPaste);
      headLength = headLength - removed + s.size();
      // headLength is already the new one, so the old one is worked back: with 6 before, 3 removed
      // and 1 inserted it is 4, and 4 + 3 - 1 gives 6 again.
      ASSERT_EQ(m.Text().substr(headLength), text.substr(headLength + removed - s.size()));
    }
    const std::string arrived = m.Text().substr(headLength);
    while (!heads.empty()) {
      ASSERT_TRUE(m.CanUndo());
      m.Undo();
      ASSERT_NO_THROW(m.Check());
      const std::string text = m.Text();
      ASSERT_EQ(text.substr(0, heads.back().size()), heads.back());
      ASSERT_EQ(text.substr(heads.back().size()), arrived);
      heads.pop_back();
    }
    // As many undos as user edits, so the line writes in between added no step.
    EXPECT_FALSE(m.CanUndo());
  }
}

// The send box's case: the user edits after the bytes that go from the front. Their
// steps move with the text and undo them exactly; a removal that reaches an edit
// ends the history.
TEST(ByteTextModelProperty, PrefixRemovalKeepsTheUndoOfLaterEdits) {
  ByteTextModel m;
  m.SetText("0123456789\r\nabcdef");
  m.SetSelStart(m.Size());
  m.ReplaceSelection("XY");
  m.SetSelection(14, 16);  // "cd"
  m.ReplaceSelection("\xB0\xA1", EditKind::kPaste);
  ASSERT_EQ(m.Text(),
            "0123456789\r\nab\xB0\xA1"
            "efXY");
  // 15 is the second byte of the pasted character at 14, so the caret starts from 14 and ends at
  // 14 - 5 = 9.
  m.SetSelection(3, 15);  // both ends move, one into the removed bytes
  m.RemovePrefix(5);
  EXPECT_EQ(m.Text(),
            "56789\r\nab\xB0\xA1"
            "efXY");
  EXPECT_EQ(m.Anchor(), 0u);
  EXPECT_EQ(m.Caret(), 9u);  // inside the double-byte character: before it
  ASSERT_NO_THROW(m.Check());
  ASSERT_TRUE(m.CanUndo());
  // The paste made at 14 is now undone at 9, and the typing made at 18 at 13.
  m.Undo();
  EXPECT_EQ(m.Text(), "56789\r\nabcdefXY");
  m.Undo();
  EXPECT_EQ(m.Text(), "56789\r\nabcdef");
  ASSERT_NO_THROW(m.Check());
  m.SetSelStart(m.Size());
  m.ReplaceSelection("Z");
  m.RemovePrefix(m.Size() - 1);  // the step's own byte stays, the rest goes
  EXPECT_TRUE(m.CanUndo());
  m.RemovePrefix(1);
  EXPECT_FALSE(m.CanUndo());
  EXPECT_EQ(m.Size(), 0u);
  ASSERT_NO_THROW(m.Check());
}

}  // namespace
}  // namespace tarsimo::textedit
