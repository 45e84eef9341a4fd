// Copy and cut refuse a selection larger than the clipboard is given, and say so.
#include <QClipboard>
#include <QSignalSpy>

#include "widget_fixture.h"

namespace tarsimo::textedit {
namespace {

TEST_F(WidgetTest, CopyAndCutRefuseMoreThanTheLimit) {
  // A known text, so that a refused copy can be seen to leave the clipboard as it was.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  const std::size_t over = ByteTextEdit::kMaxCopyBytes + 1;
  edit.SetText(std::string(over, 'x'));
  edit.SelectAll();
  QSignalSpy refused(&edit, &ByteTextEdit::CopyRefused);
  edit.Copy();
  edit.Cut();
  // One signal from the copy and one from the cut, which must also leave the text in place.
  ASSERT_EQ(refused.count(), 2);
  EXPECT_EQ(refused.at(0).at(0).toULongLong(), over);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  EXPECT_EQ(edit.Model().Size(), over);

  // From byte 1 to the end is exactly the limit, which is still allowed: the text copies and no
  // third refusal comes.
  edit.SetSelStart(1);
  edit.SetSelLength(ByteTextEdit::kMaxCopyBytes);
  edit.Copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text().size(),
            static_cast<qsizetype>(ByteTextEdit::kMaxCopyBytes));
  EXPECT_EQ(refused.count(), 2);
}

}  // namespace
}  // namespace tarsimo::textedit
