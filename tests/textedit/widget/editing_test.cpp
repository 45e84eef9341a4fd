// Editing the byte text edit as a user does: keys, input method, mouse, clipboard,
// undo, and the line writes of the display modes meeting the user's edits.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <vector>

#include "widget_fixture.h"

namespace tarsimo::textedit {
namespace {

TEST_F(WidgetTest, TypesAsciiEnterAndCommittedChinese) {
  Type("AB c");
  Key(Qt::Key_Return);
  Commit(QString::fromUtf8("你好"));
  EXPECT_EQ(edit.Text(), "AB c\r\n" + kNiHao);
  EXPECT_EQ(edit.SelStart(), edit.Text().size());
  EXPECT_TRUE(edit.Modified());
  // Backspace takes a double-byte character and a line break whole.
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(edit.Text(), "AB c\r\n");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(edit.Text(), "AB c");
  Key(Qt::Key_Home);
  Key(Qt::Key_Delete);
  EXPECT_EQ(edit.Text(), "B c");
  Key(Qt::Key_Delete, Qt::ControlModifier);  // a word and the blank after it
  EXPECT_EQ(edit.Text(), "c");
  Key(Qt::Key_End);
  Key(Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(edit.Text(), "");
}

TEST_F(WidgetTest, LineWritesAreNotUserModifications) {
  QSignalSpy changed(&edit, &ByteTextEdit::TextChanged);
  edit.Model().AddLine("RX");
  EXPECT_FALSE(edit.Modified());
  Type("x");
  EXPECT_TRUE(edit.Modified());
  EXPECT_EQ(changed.count(), 2);
  edit.SetModified(false);
  EXPECT_FALSE(edit.Modified());
}

TEST_F(WidgetTest, KeyDownComesFirstForEveryKeyAndTheKeyStillWorks) {
  QSignalSpy spy(&edit, &ByteTextEdit::KeyDown);
  std::string textAtSignal = "unset";
  QObject::connect(&edit, &ByteTextEdit::KeyDown, &edit, [&] { textAtSignal = edit.Text(); });
  Type("a");
  EXPECT_EQ(textAtSignal, "");  // the signal ran before the key was handled
  EXPECT_EQ(edit.Text(), "a");
  Key(Qt::Key_F3, Qt::ShiftModifier);
  Key(Qt::Key_F, Qt::ControlModifier);
  // Every press is told, the modifier keys' own presses included.
  std::vector<int> keys;
  for (const QList<QVariant>& args : spy)
    keys.push_back(args.at(0).toInt());
  EXPECT_EQ(keys,
            (std::vector<int>{Qt::Key_A, Qt::Key_Shift, Qt::Key_F3, Qt::Key_Control, Qt::Key_F}));
  EXPECT_EQ(spy.at(4).at(1).value<Qt::KeyboardModifiers>(), Qt::ControlModifier);
}

TEST_F(WidgetTest, SelectsWithKeysWithoutSplittingCharacters) {
  edit.SetText("ab cd\r\n" + kZhong + "ef");
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::size_t selStart, selLength;
  };
  const Step steps[] = {
      {Qt::Key_Home, Qt::ControlModifier, 0, 0},
      {Qt::Key_Right, Qt::ShiftModifier, 0, 1},
      {Qt::Key_End, Qt::ShiftModifier, 0, 5},
      {Qt::Key_Right, Qt::NoModifier, 5, 0},     // collapses to the selection's end
      {Qt::Key_Right, Qt::ShiftModifier, 5, 2},  // CR LF is one step
      {Qt::Key_Right, Qt::ShiftModifier, 5, 4},  // the double-byte character is one
      {Qt::Key_Left, Qt::NoModifier, 5, 0},
      {Qt::Key_Home, Qt::ControlModifier, 0, 0},
      {Qt::Key_Right, Qt::ControlModifier, 3, 0},                      // to the next word
      {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 3, 4},  // word, then blanks
      {Qt::Key_End, Qt::ControlModifier, 11, 0},
      {Qt::Key_Up, Qt::NoModifier, 4, 0},       // the column of the caret is kept
      {Qt::Key_Down, Qt::ShiftModifier, 4, 7},  // past the short row's end
      {Qt::Key_Home, Qt::ShiftModifier, 4, 3},
  };
  for (const Step& s : steps) {
    Key(s.key, s.modifiers);
    EXPECT_EQ(edit.SelStart(), s.selStart) << "after key " << s.key;
    EXPECT_EQ(edit.SelLength(), s.selLength) << "after key " << s.key;
  }
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit.SelLength(), edit.Text().size());
}

TEST_F(WidgetTest, SelectsWithTheMouse) {
  edit.SetText("hello world\r\n" + kNiHao + " end");
  QWidget* view = edit.viewport();
  QTest::mouseClick(view, Qt::LeftButton, {}, CellCentre(6));
  EXPECT_EQ(edit.SelStart(), 6u);
  EXPECT_EQ(edit.SelLength(), 0u);
  // Clicking the right half of a double-byte character puts the caret after it.
  const QRect ni = edit.PositionRect(13);
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(ni.right() - 1, ni.center().y()));
  EXPECT_EQ(edit.SelStart(), 15u);
  QTest::mouseClick(view, Qt::LeftButton, {}, CellCentre(2));
  QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, CellCentre(8));
  EXPECT_EQ(edit.SelStart(), 2u);
  EXPECT_EQ(edit.SelLength(), 6u);
  // Drag from the second row back to the first.
  QTest::mousePress(view, Qt::LeftButton, {}, CellCentre(17));
  QMouseEvent move(QEvent::MouseMove, CellCentre(3), view->mapToGlobal(CellCentre(3)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &move);
  QTest::mouseRelease(view, Qt::LeftButton, {}, CellCentre(3));
  EXPECT_EQ(edit.SelStart(), 3u);
  EXPECT_EQ(edit.SelLength(), 14u);
  EXPECT_EQ(edit.Model().Caret(), 3u);
  QTest::mouseDClick(view, Qt::LeftButton, {}, CellCentre(8));
  EXPECT_EQ(edit.SelStart(), 6u);
  EXPECT_EQ(edit.SelLength(), 5u);  // "world"
  QTest::mouseDClick(view, Qt::LeftButton, {}, CellCentre(15));
  EXPECT_EQ(edit.SelStart(), 13u);
  EXPECT_EQ(edit.SelLength(), 4u);  // 你好
}

TEST_F(WidgetTest, ClipboardRoundTripThroughTheCodePage) {
  edit.SetText("A" + kNiHao + "B");
  edit.SetSelStart(1);
  edit.SetSelLength(4);
  edit.Copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("你好"));
  edit.Cut();
  EXPECT_EQ(edit.Text(), "AB");
  edit.Paste();
  EXPECT_EQ(edit.Text(), "A" + kNiHao + "B");
  // Characters outside the code page become "?"; line ends become CR LF.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("中😀\nx"));
  edit.SetSelStart(0);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.Text(), kZhong + "?\r\nxA" + kNiHao + "B");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit.Text(), "A" + kNiHao + "B");
}

// A paste or a cut is an undo step of its own, never merged into the typing
// around it.
TEST_F(WidgetTest, PasteAndCutAreUndoneAloneAfterTyping) {
  QGuiApplication::clipboard()->setText(QStringLiteral("P"));
  Type("ab");
  edit.Paste();
  EXPECT_EQ(edit.Text(), "abP");
  edit.Undo();
  EXPECT_EQ(edit.Text(), "ab");
  Type("c");
  edit.SetSelStart(2);
  edit.SetSelLength(1);
  edit.Cut();
  EXPECT_EQ(edit.Text(), "ab");
  edit.Undo();
  EXPECT_EQ(edit.Text(), "abc");
}

TEST_F(WidgetTest, UndoAfterALineWriteKeepsTheWrittenText) {
  Type("xy");
  edit.Model().AddLine("RX");
  edit.Model().AppendToLine(edit.Model().LineCount() - 1, "MORE");
  edit.Undo();
  const std::string text = edit.Text();
  EXPECT_NE(text.find("RXMORE"), std::string::npos) << text;
}

TEST_F(WidgetTest, LineWriteAfterSelectAllLeavesNoSelection) {
  edit.SetText("old\r\n");
  Key(Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(edit.SelLength(), 5u);
  edit.Model().AppendToLine(0, "new");
  EXPECT_EQ(edit.SelLength(), 0u);
  EXPECT_EQ(edit.SelStart(), 6u);  // right after "new", before the final break
  Key(Qt::Key_A, Qt::ControlModifier);
  edit.Model().AddLine("line");
  EXPECT_EQ(edit.SelLength(), 0u);
  EXPECT_EQ(edit.SelStart(), edit.Text().size());
}

TEST_F(WidgetTest, RightClickOpensTheGivenMenuOnly) {
  QContextMenuEvent none(QContextMenuEvent::Mouse, QPoint(5, 5),
                         edit.viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(edit.viewport(), &none);
  QMenu menu;
  menu.addAction("x");
  edit.SetContextMenu(&menu);
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                          edit.viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(edit.viewport(), &event);
  EXPECT_TRUE(menu.isVisible());
  menu.close();
}

}  // namespace
}  // namespace tarsimo::textedit

namespace tarsimo::textedit {
namespace {

std::string ManyLines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += "row " + std::to_string(i) + "\r\n";
  return text;
}

TEST_F(WidgetTest, PagesAndDocumentKeysMoveTheCaretAndTheView) {
  edit.SetText(ManyLines(200));
  edit.SetSelStart(0);
  const std::uint64_t page = static_cast<std::uint64_t>(edit.VisibleRowCount());
  Key(Qt::Key_PageDown);
  QApplication::processEvents();
  EXPECT_EQ(edit.RowOfPosition(edit.SelStart()), page);
  EXPECT_EQ(edit.FirstVisibleRow(), page);
  Key(Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_EQ(edit.SelStart(), 0u);
  EXPECT_EQ(edit.RowOfPosition(edit.SelLength()), page);
  Key(Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(edit.SelStart(), edit.Text().size());
  EXPECT_TRUE(edit.AtEnd());
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(edit.FirstVisibleRow(), 0u);
}

TEST_F(WidgetTest, DraggingPastTheBottomScrollsAndExtendsTheSelection) {
  edit.SetText(ManyLines(200));
  edit.SetSelStart(0);
  QApplication::processEvents();
  QWidget* view = edit.viewport();
  QTest::mousePress(view, Qt::LeftButton, {}, CellCentre(0));
  const QPoint below(10, view->height() + 20);
  QMouseEvent move(QEvent::MouseMove, below, view->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(view, &move);
  // The drag timer scrolls a row at each step, selecting as it goes.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return edit.FirstVisibleRow() > 2u &&
               edit.RowOfPosition(edit.SelLength()) >
                   static_cast<std::uint64_t>(edit.VisibleRowCount());
      },
      30000));
  QTest::mouseRelease(view, Qt::LeftButton, {}, below);
  EXPECT_GT(edit.FirstVisibleRow(), 2u);
  EXPECT_EQ(edit.SelStart(), 0u);
  EXPECT_GT(edit.RowOfPosition(edit.SelLength()),
            static_cast<std::uint64_t>(edit.VisibleRowCount()));
  const std::uint64_t top = edit.FirstVisibleRow();
  QTest::qWait(100);
  EXPECT_EQ(edit.FirstVisibleRow(), top);  // released: no more scrolling
}

}  // namespace
}  // namespace tarsimo::textedit

namespace tarsimo::textedit {
namespace {

// The end of a wrapped row is also the next row's start; End keeps the caret on the
// row it was on, so Home goes back to that row's start.
TEST_F(WidgetTest, EndOfAWrappedRowStaysOnThatRow) {
  const std::size_t columns = static_cast<std::size_t>(edit.Columns());
  edit.SetText(std::string(columns * 2 + columns / 2, 'a'));
  edit.SetSelStart(3);
  Key(Qt::Key_End);
  EXPECT_EQ(edit.SelStart(), columns);
  Key(Qt::Key_Home);
  EXPECT_EQ(edit.SelStart(), 0u);
  Key(Qt::Key_Down);
  Key(Qt::Key_End);
  EXPECT_EQ(edit.SelStart(), 2 * columns);
  Key(Qt::Key_Up);  // from the end of row 1 to the end of row 0
  EXPECT_EQ(edit.SelStart(), columns);
  Key(Qt::Key_Home);
  EXPECT_EQ(edit.SelStart(), 0u);
  // A click past the end of row 0 puts the caret at that row's end too.
  const QRect last = edit.PositionRect(columns - 1);
  QTest::mouseClick(edit.viewport(), Qt::LeftButton, {},
                    QPoint(last.right() + 3, last.center().y()));
  EXPECT_EQ(edit.SelStart(), columns);
  Key(Qt::Key_Home);
  EXPECT_EQ(edit.SelStart(), 0u);
}

}  // namespace
}  // namespace tarsimo::textedit
