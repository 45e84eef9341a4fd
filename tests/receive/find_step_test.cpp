/*
 * Checks the find step on a real ByteTextModel: where a search starts, what it selects and what a
 * miss leaves behind. Find runs one step and reduces the outcome to a start and a length, and
 * further calls on the same fixture go on from the selection the last one left. A separate table
 * covers which keys, modifiers and mouse buttons lead to a search or to the dialog.
 */
#include "receive/find_step.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textedit/model/byte_text_model.h"

namespace tarsimo::receive {
namespace {

// A view and the messages its find step has shown.
struct FindFixture {
  textedit::ByteTextModel view;
  std::vector<QString> messages;
  // Read inside the message callback, so it shows the view before the miss resets it.
  std::size_t caretWhenMessageShown = 0;

  // The selection after one find step, as {start, length}; {npos, 0} after a miss.
  std::pair<std::size_t, std::size_t> Find(std::string_view needle) {
    const bool found = FindDialog1Find(view, needle, [this](const QString& m) {
      messages.push_back(m);
      caretWhenMessageShown = view.Caret();
    });
    if (!found) {
      // A miss clears the selection, which is what makes the next search begin at the top again.
      EXPECT_EQ(view.SelStart(), 0u);
      EXPECT_EQ(view.SelLength(), 0u);
      return {std::string::npos, 0};
    }
    return {view.SelStart(), view.SelLength()};
  }
};

// No match can start at npos, so a miss cannot be mistaken for a result at position 0.
constexpr auto kMiss = std::pair{std::string::npos, std::size_t{0}};

TEST(FindStep, WalksThroughMatchesWithoutOverlapAndStartsOverAfterMiss) {
  FindFixture f;
  f.view.SetText("abcabc");
  // Each search starts where the selection ends: at 0, then 3, then 6, where nothing is left. The
  // miss clears the selection, so the fourth call finds 0 again.
  EXPECT_EQ(f.Find("abc"), (std::pair<std::size_t, std::size_t>{0, 3}));
  EXPECT_EQ(f.Find("abc"), (std::pair<std::size_t, std::size_t>{3, 3}));
  EXPECT_EQ(f.Find("abc"), kMiss);
  ASSERT_EQ(f.messages.size(), 1u);
  EXPECT_EQ(f.messages[0], QStringLiteral("没有查到相应数据。"));
  EXPECT_EQ(f.caretWhenMessageShown, 6u) << "the caret moves only after the message";
  EXPECT_EQ(f.Find("abc"), (std::pair<std::size_t, std::size_t>{0, 3}));

  f.view.SetText("aaa");
  EXPECT_EQ(f.Find("aa"), (std::pair<std::size_t, std::size_t>{0, 2}));
  // The search goes on at 2, where a single "a" is left; the overlapping match at 1 is passed
  // over.
  EXPECT_EQ(f.Find("aa"), kMiss);
}

TEST(FindStep, StartPositionTable) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t anchor, caret;
    std::string needle;
    std::pair<std::size_t, std::size_t> result;
  };
  // The start is the end of the selection, or 0 without one. With 1 to 3 selected in "xyxyxy", the
  // match at 2 lies before the start, so 4 is found. In B0 A1 A1 B0 the two A1 bytes belong to
  // different characters and do not match.
  const Case cases[] = {
      {"caret alone plays no part", "xyxy", 3, 3, "xy", {0, 2}},
      {"starts after a selection", "xyxyxy", 1, 3, "xy", {4, 2}},
      {"text inside the selection is skipped", "xyz", 0, 3, "y", kMiss},
      {"backward selection counts the same", "xyxy", 2, 0, "xy", {2, 2}},
      {"case matters", "ABC", 0, 0, "abc", kMiss},
      {"match ending at the end of the text", "abcd", 0, 0, "cd", {2, 2}},
      {"selection reaching the end", "abab", 2, 4, "ab", kMiss},
      {"empty view", "", 0, 0, "a", kMiss},
      {"line break counts two", "AB\r\nCD", 0, 0, "CD", {4, 2}},
      {"never inside a double-byte character", "\xB0\xA1\xA1\xB0", 0, 0, "\xA1\xA1", kMiss},
      {"double-byte character found whole", "a\xB0\xA1", 0, 0, "\xB0\xA1", {1, 2}},
      {"empty search text finds nothing", "abc", 0, 0, "", kMiss},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FindFixture f;
    f.view.SetText(c.text);
    f.view.SetSelection(c.anchor, c.caret);
    EXPECT_EQ(f.Find(c.needle), c.result);
    EXPECT_EQ(f.messages.size(), c.result == kMiss ? 1u : 0u);
  }
}

TEST(FindStep, KeyRule) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButtons buttons;
    ViewKeyAction action;
  };
  // A default-built QFlags value has no flag set.
  const Qt::KeyboardModifiers none;
  // F3 searches in each combination listed, whereas Ctrl+F counts only without Shift, Alt, Meta or
  // a pressed mouse button. The keypad flag does not spoil it.
  const Case cases[] = {
      {Qt::Key_F3, none, Qt::NoButton, ViewKeyAction::Find},
      {Qt::Key_F3, Qt::ShiftModifier, Qt::NoButton, ViewKeyAction::Find},
      {Qt::Key_F3, Qt::ControlModifier, Qt::NoButton, ViewKeyAction::Find},
      {Qt::Key_F3, Qt::AltModifier | Qt::ControlModifier, Qt::LeftButton, ViewKeyAction::Find},
      {Qt::Key_F, Qt::ControlModifier, Qt::NoButton, ViewKeyAction::OpenFindDialog},
      {Qt::Key_F, Qt::ControlModifier | Qt::KeypadModifier, Qt::NoButton,
       ViewKeyAction::OpenFindDialog},
      {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, Qt::NoButton, ViewKeyAction::None},
      {Qt::Key_F, Qt::ControlModifier | Qt::AltModifier, Qt::NoButton, ViewKeyAction::None},
      {Qt::Key_F, Qt::ControlModifier | Qt::MetaModifier, Qt::NoButton, ViewKeyAction::None},
      {Qt::Key_F, Qt::ControlModifier, Qt::RightButton, ViewKeyAction::None},
      {Qt::Key_F, none, Qt::NoButton, ViewKeyAction::None},
      {Qt::Key_G, Qt::ControlModifier, Qt::NoButton, ViewKeyAction::None},
      {Qt::Key_F4, none, Qt::NoButton, ViewKeyAction::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.modifiers.toInt());
    EXPECT_EQ(Memo_ShowKeyDown(c.key, c.modifiers, c.buttons), c.action);
  }
}

}  // namespace
}  // namespace tarsimo::receive
