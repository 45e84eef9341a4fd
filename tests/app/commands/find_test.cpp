// Search in the receive view through the real window: the keys pressed in the view,
// the find dialog, and the find step's walk through the view's text.

#include <QCheckBox>
#include <QRadioButton>

#include "commands_fixture.h"
#include "receive/find_dialog.h"

namespace tarsimo::app::testing {
namespace {

// The message expected when a search finds nothing; a ModalWatcher collects the boxes shown and
// the tests compare its texts with this one. The tests put text and a selection into the view, set
// the dialog's search field, then press F3 or the dialog's button and read the selection back. The
// selection carries the state from one search to the next: a hit leaves the place where the
// following search starts, and a miss clears it and puts the caret at 0.
const QString kNotFound = QStringLiteral("没有查到相应数据。");

class FindTest : public CommandsTest {
 protected:
  receive::TFindDialog* Dialog() const { return form->FindDialog1; }
  void PressInView(int key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(View(), static_cast<Qt::Key>(key), modifiers);
  }
  // Start and length, counted in bytes of the view's text: a double-byte character or a CR LF pair
  // adds two.
  std::pair<std::size_t, std::size_t> Selection() const {
    return {View()->SelStart(), View()->SelLength()};
  }
  // Activation completes asynchronously, so the wait comes before the view takes the focus. A
  // failed assertion here leaves this helper but does not stop the calling test.
  void ActivateMain() {
    form->activateWindow();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }, 30000));
    View()->setFocus();
  }
};

TEST_F(FindTest, CtrlFOpensTheDialogF3SearchesAndKeysStillReachTheView) {
  Start();
  ActivateMain();
  View()->SetText("abc abc");
  PressInView(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  PressInView(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(Dialog()->isVisible());
  // The caret goes to the front so that the typed letter lands there: "abc abc" becomes "fabc
  // abc", which moves the two matches to 1 and 5.
  View()->Model().SetSelStart(0);
  PressInView(Qt::Key_F, Qt::ShiftModifier);  // the handler sees every key, takes none
  EXPECT_EQ(View()->Text(), "fabc abc");
  EXPECT_FALSE(Dialog()->isVisible());

  PressInView(Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == Dialog(); }, 30000));
  QTest::keyClicks(Dialog()->FindField(), "abc");
  ActivateMain();
  PressInView(Qt::Key_F, Qt::ControlModifier);  // while open: to the front, text kept
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == Dialog(); }, 30000));
  EXPECT_EQ(Dialog()->FindField()->text(), "abc");
  QTest::mouseClick(Dialog()->CancelButton(), Qt::LeftButton);
  EXPECT_FALSE(Dialog()->isVisible());

  ActivateMain();
  PressInView(Qt::Key_F3);  // the text of last time, the dialog closed
  EXPECT_EQ(Selection(), (std::pair<std::size_t, std::size_t>{1, 3}));
  // Modifiers do not change what F3 does: this press goes on from the match at 1..4 to the one at
  // 5.
  PressInView(Qt::Key_F3, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(Selection(), (std::pair<std::size_t, std::size_t>{5, 3}));
  EXPECT_FALSE(Dialog()->isVisible()) << "F3 does not open the dialog";
  EXPECT_EQ(View()->Text(), "fabc abc");
}

// Each row sets text, selection and dialog options, then presses F3 once per entry of `walk`. The
// search begins at the end of a selection, or at 0 without one. For "aaa" and "aa" the first hit
// is {0, 2}; the next search starts at 2, where one byte is left, so it misses.
TEST_F(FindTest, FindStepTable) {
  // npos cannot be a real selection start, so this pair stands for a miss without clashing with a
  // hit.
  constexpr auto kMiss = std::pair{std::string::npos, std::size_t{0}};
  using Sel = std::pair<std::size_t, std::size_t>;
  // The options are set in the dialog to show that they have no effect: the rows expect a forward,
  // case-sensitive search that matches parts of words whatever is ticked.
  enum Options { kDefault, kMatchCaseOff, kUp, kWholeWord };
  struct Case {
    const char* name;
    std::string text;
    std::size_t anchor, caret;
    QString needle;
    Options options;
    std::vector<Sel> walk;  // the selection after each F3, kMiss after the message
  };
  const Case cases[] = {
      {"walks without overlap, then starts over",
       "abcabc",
       0,
       0,
       "abc",
       kDefault,
       {{0, 3}, {3, 3}, kMiss, {0, 3}}},
      {"overlapping occurrence skipped", "aaa", 0, 0, "aa", kDefault, {{0, 2}, kMiss}},
      {"case matters with match case unticked", "ABC", 0, 0, "abc", kMatchCaseOff, {kMiss}},
      {"set to up, still forward", "abab", 0, 0, "ab", kUp, {{0, 2}, {2, 2}}},
      {"set to whole words, parts of words match",
       "xabcx abc",
       0,
       0,
       "abc",
       kWholeWord,
       {{1, 3}, {6, 3}}},
      {"a match at the very end", "xxcd", 0, 0, "cd", kDefault, {{2, 2}}},
      {"a selection reaching the end", "abab", 2, 4, "ab", kDefault, {kMiss, {0, 2}}},
      {"the empty view", "", 0, 0, "a", kDefault, {kMiss}},
      {"a line break counts two", "AB\r\nCD", 0, 0, "CD", kDefault, {{4, 2}}},
      {"a double-byte character counts two", "a\xB0\xA1", 0, 0, "啊", kDefault, {{1, 2}}},
      {"the caret alone plays no part", "xyxy", 3, 3, "xy", kDefault, {{0, 2}}},
      {"after the user's selection", "xyxyxy", 1, 3, "xy", kDefault, {{4, 2}}},
      {"the empty search text finds nothing", "abc", 1, 2, "", kDefault, {kMiss}},
  };
  const Qt::KeyboardModifiers shiftKeys[] = {
      {}, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier | Qt::ControlModifier};
  Start();
  ModalWatcher watcher;
  int press = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View()->SetText(c.text);
    // With anchor 1 and caret 3 in "xyxyxy" the search starts at 3 and finds "xy" at 4. With both
    // at 3 nothing is selected, so it starts at 0.
    View()->Model().SetSelection(c.anchor, c.caret);
    Dialog()->FindField()->setText(c.needle);
    Dialog()->MatchCaseBox()->setChecked(c.options != kMatchCaseOff);
    Dialog()->UpButton()->setChecked(c.options == kUp);
    Dialog()->DownButton()->setChecked(c.options != kUp);
    Dialog()->WholeWordBox()->setChecked(c.options == kWholeWord);
    for (const Sel& expected : c.walk) {
      // Cleared before each press, so the texts checked below belong to that press alone.
      watcher.Clear();
      // `press` runs on across the rows, so the four modifier sets take turns over the whole table
      // instead of restarting with each row.
      PressInView(Qt::Key_F3, shiftKeys[press++ % 4]);
      if (expected == kMiss) {
        EXPECT_EQ(watcher.Texts(), QStringList{kNotFound});
        // The reset to 0 is what lets the first row's fourth press find {0, 3} again after its
        // miss.
        EXPECT_EQ(Selection(), (Sel{0, 0}));
        EXPECT_EQ(View()->Model().Caret(), 0u);
      } else {
        EXPECT_TRUE(watcher.Seen().empty());
        EXPECT_EQ(Selection(), expected);
      }
    }
  }
}

TEST_F(FindTest, FindNextButtonSelectsInSightAndFocusesTheView) {
  Start();
  // 300 rows with one needle in row 250 put the match outside the first screen, so selecting it
  // must also scroll the view.
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += (i == 250 ? "line with the needle" : "line " + std::to_string(i)) + "\r\n";
  View()->SetText(text);
  ASSERT_EQ(View()->FirstVisibleRow(), 0u);
  ActivateMain();
  PressInView(Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == Dialog(); }, 30000));
  QTest::keyClicks(Dialog()->FindField(), "needle");
  QTest::mouseClick(Dialog()->FindNextButton(), Qt::LeftButton);

  const std::size_t at = text.find("needle");
  EXPECT_EQ(Selection(), (std::pair<std::size_t, std::size_t>{at, 6}));
  const std::uint64_t row = View()->RowOfPosition(at);
  EXPECT_GE(row, View()->FirstVisibleRow());
  // The visible rows form a half-open range: the first visible row counts, first plus count does
  // not.
  EXPECT_LT(row, View()->FirstVisibleRow() + std::uint64_t(View()->VisibleRowCount()));
  EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == View(); }, 30000))
      << "the view has the keyboard focus";
  EXPECT_TRUE(Dialog()->isVisible()) << "the dialog stays open";

  ModalWatcher watcher;
  // The single needle is still selected, so this search starts behind it and misses.
  QTest::mouseClick(Dialog()->FindNextButton(), Qt::LeftButton);
  EXPECT_EQ(watcher.Texts(), QStringList{kNotFound});
  EXPECT_EQ(View()->Model().Caret(), 0u);
  Dialog()->hide();
}

TEST_F(FindTest, ArrivalsRemoveTheSelectionSoTheNextSearchStartsAtTheTop) {
  Start();
  Arrive("abcabc");
  Dialog()->FindField()->setText("abc");
  PressInView(Qt::Key_F3);
  EXPECT_EQ(Selection(), (std::pair<std::size_t, std::size_t>{0, 3}));
  PressInView(Qt::Key_F3);
  EXPECT_EQ(Selection(), (std::pair<std::size_t, std::size_t>{3, 3}));
  Arrive("x");
  // The arrival drops the selection {3, 3}, so the next F3 finds the match at 0 again instead of
  // reporting a miss.
  EXPECT_EQ(View()->SelLength(), 0u);
  PressInView(Qt::Key_F3);
  EXPECT_EQ(Selection(), (std::pair<std::size_t, std::size_t>{0, 3}));

  // Data arriving while the message is up is shown; the caret goes to 0 afterwards.
  View()->Model().SetSelection(4, 7);
  // Runs while the message is open. The seven bytes received so far plus these three make 10;
  // waiting for that count before answering ensures the data was handled with the box still up.
  ModalWatcher watcher([&](QWidget* box) {
    Device(1).write("abc");
    WaitUntil([&] { return form->RecvCount == 10; });
    ModalWatcher::AnswerDefault(box);
  });
  PressInView(Qt::Key_F3);
  EXPECT_EQ(watcher.Texts(), QStringList{kNotFound});
  EXPECT_EQ(View()->Text(), "abcabcxabc");
  EXPECT_EQ(View()->Model().Caret(), 0u);
  EXPECT_EQ(View()->SelLength(), 0u);
}

}  // namespace
}  // namespace tarsimo::app::testing
