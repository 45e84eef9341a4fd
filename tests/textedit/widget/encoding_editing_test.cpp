// Editing in each encoding: what typing makes of characters, where the caret steps,
// what Backspace and the selection take, and what the clipboard gets back.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QClipboard>
#include <vector>

#include "widget_fixture.h"

namespace tarsimo::textedit {
namespace {

struct EncodingCase {
  Encoding encoding;
  std::string typed;               // 中é😀 as the encoding writes it
  std::vector<std::size_t> steps;  // the caret after each Right from the start
  QString copied;                  // the whole text through the clipboard
};

TEST_F(WidgetTest, EachEncodingTypesStepsAndCopiesWholeCharacters) {
  const std::vector<EncodingCase> cases = {
      {Encoding::kGb18030, "\xD6\xD0\xA8\xA6?", {2, 4, 5}, QString::fromUtf8("中é?")},
      {Encoding::kUtf8,
       "\xE4\xB8\xAD\xC3\xA9\xF0\x9F\x98\x80",
       {3, 5, 9},
       QString::fromUtf8("中é😀")},
      {Encoding::kLatin1, "?\xE9?", {1, 2, 3}, QString::fromUtf8("?é?")},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(std::string(EncodingName(c.encoding)));
    edit.SetText("");
    edit.SetEncoding(c.encoding);
    Commit(QString::fromUtf8("中é😀"));
    ASSERT_EQ(edit.Text(), c.typed);
    Key(Qt::Key_Home);
    for (std::size_t step : c.steps) {
      Key(Qt::Key_Right);
      EXPECT_EQ(edit.SelStart(), step);
    }
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(edit.SelLength(), c.steps[2] - c.steps[1]);
    edit.SelectAll();
    edit.Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied);
    edit.SetSelStart(c.typed.size());
    Key(Qt::Key_Backspace);
    EXPECT_EQ(edit.Text(), c.typed.substr(0, c.steps[1]));
    edit.SetSelStart(0);
    edit.Paste();
    EXPECT_EQ(edit.Text().substr(0, c.typed.size()), c.typed);
  }
}

TEST_F(WidgetTest, ANewEncodingKeepsTheBytesAndTheCaretOnABoundary) {
  edit.SetEncoding(Encoding::kLatin1);
  edit.SetText(
      "A\xE4\xB8\xAD"
      "B");
  edit.SetSelStart(2);  // between two characters in Latin-1, inside 中 in UTF-8
  EXPECT_EQ(edit.SelStart(), 2u);
  edit.SetEncoding(Encoding::kUtf8);
  EXPECT_EQ(edit.GetEncoding(), Encoding::kUtf8);
  EXPECT_EQ(edit.Text(),
            "A\xE4\xB8\xAD"
            "B");
  EXPECT_EQ(edit.SelStart(), 1u);
  EXPECT_EQ(edit.RowCount(), 1u);
  EXPECT_DOUBLE_EQ(
      (edit.PositionRect(5).left() - edit.PositionRect(0).left()) / edit.CellSize().width(), 4.0);
}

// Accessibility counts the characters of the view's encoding.
TEST_F(WidgetTest, AccessibilityCountsUtf8Characters) {
  edit.SetEncoding(Encoding::kUtf8);
  edit.SetText(
      "A\xE4\xB8\xAD\xC3\xA9\xFF"
      "B");
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&edit);
  ASSERT_NE(iface, nullptr);
  QAccessibleTextInterface* text = iface->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), 5);
  EXPECT_EQ(text->text(1, 3), QString::fromUtf8("中é"));
  edit.SetSelStart(6);  // before the byte that forms no character
  EXPECT_EQ(text->cursorPosition(), 3);
  iface->editableTextInterface()->insertText(4, QString::fromUtf8("ж"));
  EXPECT_EQ(edit.Text(),
            "A\xE4\xB8\xAD\xC3\xA9\xFF\xD0\xB6"
            "B");
}

}  // namespace
}  // namespace tarsimo::textedit
