// The titles that the window system shows for the main window, its dialogs and
// boxes: exactly as designed, the stored caption byte for byte, with nothing of the
// toolkit's own added. Read from the X server, which is what a window manager and
// a task bar show.

#include <QFileDialog>
#include <memory>

#include "main_form_fixture.h"
#include "portsetup/port_choice_dialog.h"
#include "receive/find_dialog.h"
#include "support/x_window_names.h"
#include "support/xvfb_test_main.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::app::testing {
namespace {

using tarsimo::testing::TestDisplay;
using tarsimo::testing::XProperty;
using tarsimo::testing::XWindowNames;

bool Latin1(const QString& text) {
  for (QChar c : text)
    if (c.unicode() > 0xFF) return false;
  return true;
}

class WindowTitlesTest : public MainFormTest {
 protected:
  void SetUp() override {
    SKIP_UNLESS_XVFB();
    names = std::make_unique<XWindowNames>(TestDisplay().Name());
    ASSERT_TRUE(names->Connected());
  }

  // The name the X server holds for `window`, once the window has one.
  QByteArray Shown(QWidget* window) const {
    const auto id = static_cast<std::uint32_t>(window->winId());
    WaitUntil([&] { return !names->NetWmName(id).value.isEmpty(); });
    return names->NetWmName(id).value;
  }

  // The title the window system shows for `window` is `title` and nothing else
  // (an empty title too, once the window has a name at all).
  void ExpectShownTitle(QWidget* window, const QString& title) const {
    const auto id = static_cast<std::uint32_t>(window->winId());
    const QByteArray wanted = title.toUtf8();
    WaitUntil([&] {
      const XProperty name = names->NetWmName(id);
      return !name.type.isEmpty() && name.value == wanted;
    });
    EXPECT_EQ(names->NetWmName(id).value.toStdString(), wanted.toStdString());
    EXPECT_EQ(names->NetWmName(id).type, "UTF8_STRING");
    if (!Latin1(title)) return;
    const XProperty older = names->WmName(id);
    EXPECT_EQ(older.type, "STRING");
    EXPECT_EQ(older.value.toStdString(), title.toStdString());
  }

  std::unique_ptr<XWindowNames> names;
};

TEST_F(WindowTitlesTest, MainWindowShowsTheStoredCaptionByteForByte) {
  struct Case {
    const char* storedCaption;  // code page 936; nullptr: no caption in the file
    const char* shown;          // UTF-8
  };
  const Case cases[] = {
      {nullptr, "Tarsimo"},
      {"Tarsimo", "Tarsimo"},
      {"", ""},
      {"\xCE\xD2\xB5\xC4\xB4\xAE\xBF\xDA COM3 (\xB2\xE2\xCA\xD4)",
       "\xE6\x88\x91\xE7\x9A\x84\xE4\xB8\xB2\xE5\x8F\xA3 COM3 (\xE6\xB5\x8B\xE8\xAF\x95)"},
      {"Port A - Tarsimo", "Port A - Tarsimo"},
  };
  const QByteArray ports = SettingsText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    QFile file(QString::fromStdString(settingsPath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ports);
    if (c.storedCaption) file.write(QByteArray("[Form]\r\nCaption=") + c.storedCaption + "\r\n");
    file.close();
    Start();
    ExpectShownTitle(form.get(), QString::fromUtf8(c.shown));
    form.reset();
  }
}

TEST_F(WindowTitlesTest, DialogsAndBoxesShowTheirDesignedTitles) {
  Start();
  QStringList shown;  // what the X server holds for each modal window, in order
  ModalWatcher watcher([&](QWidget* modal) {
    shown << QString::fromUtf8(Shown(modal));
    ExpectShownTitle(modal, modal->windowTitle());
    if (qobject_cast<QFileDialog*>(modal) || qobject_cast<portsetup::TComSelectForm*>(modal))
      static_cast<QDialog*>(modal)->reject();
    else
      ModalWatcher::AnswerDefault(modal);
  });
  QTest::mouseClick(form->Btn_About, Qt::LeftButton);
  // A port name that no entry begins with asks for a port; Cancel gives the
  // port message.
  TypeInto(form->CB_ComNum, "Com13");
  QTest::mouseClick(form->Btn_Reset, Qt::LeftButton);
  QTest::mouseClick(form->Btn_OpenFile, Qt::LeftButton);
  QTest::mouseClick(form->Btn_SaveView, Qt::LeftButton);
  EXPECT_EQ(shown.join('|').toStdString(), "About|Select Port|Tarsimo|打开|保存为");
  EXPECT_EQ(watcher.Texts().at(2), kPortFailed);

  QTest::keyClick(form->Memo_Show, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(form->FindDialog1->isVisible());
  ExpectShownTitle(form->FindDialog1, QStringLiteral("查找"));
  form->FindDialog1->close();
  ExpectShownTitle(form.get(), QStringLiteral("Tarsimo"));
}

}  // namespace
}  // namespace tarsimo::app::testing
