// The byte text edit seen through Qt's accessibility interfaces (what AT-SPI serves).
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>

#include "widget_fixture.h"

namespace tarsimo::textedit {
namespace {

TEST_F(WidgetTest, ExposesTextCaretSelectionAndEditing) {
  // Qt owns the interface and keeps it in its cache, so the test does not delete it.
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&edit);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::EditableText);
  EXPECT_TRUE(iface->state().editable);
  QAccessibleTextInterface* text = iface->textInterface();
  QAccessibleEditableTextInterface* editable = iface->editableTextInterface();
  ASSERT_NE(text, nullptr);
  ASSERT_NE(editable, nullptr);

  // Offsets of this interface count characters while the edit counts bytes: 你 is character 2 at
  // byte 2, 好 is character 3 at byte 4, and CR is character 4 at byte 6.
  edit.SetText("AB" + kNiHao + "\r\nC");
  // Characters, not bytes: 你 and 好 are one each, the line break two.
  EXPECT_EQ(text->characterCount(), 7);
  EXPECT_EQ(text->text(0, 7), QString::fromUtf8("AB你好\r\nC"));
  EXPECT_EQ(text->text(2, 4), QString::fromUtf8("你好"));
  EXPECT_EQ(iface->text(QAccessible::Value), QString::fromUtf8("AB你好\r\nC"));

  edit.SetSelStart(4);  // after 你
  EXPECT_EQ(text->cursorPosition(), 3);
  // Bytes 4 to 8 are characters 3 to 6, the end not included.
  edit.SetSelLength(4);  // 好 CR LF
  EXPECT_EQ(text->selectionCount(), 1);
  int start = -1, end = -1;
  text->selection(0, &start, &end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 6);

  text->setSelection(0, 0, 2);
  EXPECT_EQ(edit.SelStart(), 0u);
  EXPECT_EQ(edit.SelLength(), 2u);
  // Character 4 is the CR, after two single and two double bytes: 2 + 4 = 6.
  text->setCursorPosition(4);
  EXPECT_EQ(edit.SelStart(), 6u);

  editable->insertText(2, QString::fromUtf8("中"));
  EXPECT_EQ(edit.Text(), "AB" + kZhong + kNiHao + "\r\nC");
  editable->deleteText(0, 1);
  EXPECT_EQ(edit.Text(), "B" + kZhong + kNiHao + "\r\nC");
  // The range holds the one character 中, so two bytes are replaced by one.
  editable->replaceText(1, 2, QString::fromUtf8("x"));
  EXPECT_EQ(edit.Text(), "Bx" + kNiHao + "\r\nC");
  EXPECT_TRUE(edit.Modified());

  // Character 2 is now 你. Its rectangle and the lookup by point must agree.
  const QRect rect = text->characterRect(2);
  EXPECT_FALSE(rect.isEmpty());
  EXPECT_EQ(text->offsetAtPoint(rect.center()), 2);
}

}  // namespace
}  // namespace tarsimo::textedit
