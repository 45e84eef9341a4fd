#pragma once
// A byte text edit shown in a top-level window with the keyboard focus.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::textedit {

inline const std::string kNiHao = "\xC4\xE3\xBA\xC3";  // 你好 in code page 936
inline const std::string kZhong = "\xD6\xD0";          // 中

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    edit.resize(400, 200);
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit, 30000));
    QApplication::processEvents();
  }

  // The centre of the cell of a byte position, in viewport coordinates.
  QPoint CellCentre(std::size_t position) {
    const QRect rect = edit.PositionRect(position);
    EXPECT_FALSE(rect.isEmpty()) << "position " << position << " not in sight";
    return QPoint(rect.left() + 2, rect.center().y());
  }

  void Type(const char* ascii) { QTest::keyClicks(&edit, ascii); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&edit, key, modifiers);
  }
  void Commit(const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(&edit, &event);
  }

  ByteTextEdit edit;
};

}  // namespace tarsimo::textedit
