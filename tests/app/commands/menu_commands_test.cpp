// The menu bar of the real window: each entry runs what its button runs, the
// check-box entries stay in step with their boxes, and the menus open from the
// keyboard without taking the window's own keys.

#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSysInfo>

#include "about/about.h"
#include "app/main_menu.h"
#include "app/system_info.h"
#include "commands_fixture.h"

namespace tarsimo::app::testing {
namespace {

// Works the menus with real clicks and keys and checks the results on the form: its view,
// counters, port, timer and dialogs. Choose opens a menu and clicks an entry found by Entry; Line
// reads from the test device what the form sent. Entries that open a dialog are chosen inside
// DuringModalRun, which acts on the dialog while Choose is still waiting. Check-box entries are
// tested in both directions, from box to entry and from entry to box.
class MenuTest : public CommandsTest {
 protected:
  MainMenu& Menu() const { return *form->MainMenu1; }

  // Matches the whole text, including the "&" mnemonic and any "…". A missing entry is recorded as
  // a failure and returned as null, so callers check the pointer before using it.
  static QAction* Entry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
      if (action->text() == text) return action;
    ADD_FAILURE() << "no entry " << text.toStdString() << " in " << menu->title().toStdString();
    return nullptr;
  }

  // Opens `menu` from the bar and clicks `text` in it, as the user does with the mouse.
  void Choose(QMenu* menu, const QString& text) {
    QAction* action = Entry(menu, text);
    ASSERT_NE(action, nullptr);
    // The bar is clicked at the rectangle of the menu's own action, which opens the menu as a
    // popup.
    QTest::mouseClick(&Menu(), Qt::LeftButton, {},
                      Menu().actionGeometry(menu->menuAction()).center());
    // The entry's rectangle is used only after the popup is exposed, so that the click meets a
    // menu that is laid out and on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, 30000)) << text.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    EXPECT_TRUE(WaitUntil([&] { return !menu->isVisible(); }));
  }

  // Reads at the device end of the port, so it sees the bytes that really left the form.
  QByteArray Line(int comNumber, std::size_t size) {
    return Device(comNumber).read(size, tarsimo::testing::kWaitLimit);
  }
};

TEST_F(MenuTest, EntriesRunTheHandlersOfTheirButtons) {
  Start();
  ASSERT_TRUE(form->ComPort1->Open());
  struct Case {
    const char* name;
    QMenu* menu;
    QString entry;
    std::function<void()> before;
    std::function<void()> check;
  };
  // The rows run in this order on one form and build on each other: "send" leaves "Hello" in the
  // send box, which is why "clear send box" needs no preparation.
  const Case cases[] = {
      {"clear view", Menu().View, "清空显示(&C)", [&] { View()->SetText("abc"); },
       [&] { EXPECT_EQ(View()->Text(), ""); }},
      {"count reset", Menu().View, "计数复位(&R)", [&] { Arrive("xy"); },
       [&] {
         EXPECT_EQ(form->RecvCount, 0);
         EXPECT_EQ(form->StatusBar->PanelText(2), "接收：0");
       }},
      {"reset port with a typed rate", Menu().Port, "重置串口(&R)",
       [&] {
         // The rate is entered as "2" followed by "5000", giving 25000.
         TypeInto(form->CB_Baud, "2");
         for (char c : std::string("5000"))
           QTest::keyClick(form->CB_Baud, c);
         // Index -1 means that the text matches no list item, so the rate applied below can come
         // only from what was typed.
         ASSERT_EQ(form->CB_Baud->ItemIndex(), -1);
       },
       [&] {
         ASSERT_TRUE(form->ComPort1->Open());
         EXPECT_EQ(Applied()->baud, 25000);
       }},
      {"send", Menu().Send, "手动发送(&S)",
       [&] {
         form->SendMemo->setFocus();
         QTest::keyClicks(form->SendMemo, "Hello");
       },
       [&] {
         EXPECT_EQ(Line(1, 5), "Hello");
         EXPECT_EQ(form->SendCount, 5);
         EXPECT_EQ(form->StatusBar->PanelText(1), "发送：5");
       }},
      {"clear send box", Menu().Send, "清空发送(&C)", [] {},
       [&] { EXPECT_EQ(form->SendMemo->Text(), ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    // Created after `before`, so it covers the choice and the check; these commands must show no
    // box.
    ModalWatcher watcher;
    Choose(c.menu, c.entry);
    c.check();
    EXPECT_TRUE(watcher.Seen().empty());
  }
}

TEST_F(MenuTest, EntriesOpenTheDialogsOfTheirButtons) {
  Start();
  struct Case {
    // The menu, its entry and the form's own dialog that has to appear; comparing pointers proves
    // that the entry reuses that dialog instead of making another.
    QMenu* menu;
    QString entry;
    QWidget* dialog;
  };
  for (const Case& c : {Case{Menu().File, "保存显示数据(&S)…", form->SaveDialog1},
                        Case{Menu().Send, "从文件载入(&O)…", form->OpenDialog1},
                        Case{Menu().Help, "关于(&A)…", form->AboutBox}}) {
    SCOPED_TRACE(c.entry.toStdString());
    // The dialog's modal run takes place within Choose, so Choose returns only once the callback
    // has closed the dialog.
    DuringModalRun([&] { Choose(c.menu, c.entry); },
                   [&](QWidget* modal) {
                     EXPECT_EQ(modal, c.dialog);
                     modal->close();
                   });
    EXPECT_FALSE(c.dialog->isVisible());
  }
}

TEST_F(MenuTest, QuitClosesTheWindowAsItsCloseButtonDoes) {
  Start();
  Choose(Menu().File, "退出(&X)");
  EXPECT_TRUE(WaitUntil([&] { return !form->isVisible(); }));
  EXPECT_TRUE(SettingsText().contains("[parameter]")) << "the settings were written at close";
}

TEST_F(MenuTest, CheckEntriesStayInStepWithTheirBoxes) {
  // Written before Start, which reads the settings. It makes the hex box start ticked, so the
  // comparison with the restored state covers more than unticked boxes.
  AddSettings("[parameter]\r\nHexGet=1\r\n");
  Start();
  struct Mirror {
    QMenu* menu;
    QCheckBox* box;
  };
  const Mirror mirrors[] = {{Menu().View, form->CB_HexGet},     {Menu().View, form->CB_StopShow},
                            {Menu().View, form->CB_Show},       {Menu().View, form->CB_Clear},
                            {Menu().Port, form->chk_PortClose}, {Menu().Send, form->CB_hexSend},
                            {Menu().Send, form->CB_AutoSend}};
  for (const Mirror& m : mirrors) {
    SCOPED_TRACE(m.box->objectName().toStdString());
    QAction* entry = Entry(m.menu, m.box->text());
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isCheckable());
    EXPECT_EQ(entry->isChecked(), m.box->isChecked()) << "as restored at start";
    const bool start = m.box->isChecked();
    // The click flips the box and the entry must follow; choosing the entry then flips both back.
    // Each round ends in its starting state, so port and timer are not left changed for the next
    // one.
    Click(m.box);
    EXPECT_EQ(entry->isChecked(), !start);
    Choose(m.menu, entry->text());
    EXPECT_EQ(m.box->isChecked(), start);
    EXPECT_EQ(entry->isChecked(), start);
  }
  EXPECT_TRUE(Entry(Menu().View, form->CB_HexGet->text())->isChecked());

  // The box's own handler runs when the entry is chosen.
  ASSERT_TRUE(form->ComPort1->Open());
  // Ticking this box closes the port, an effect of the box's handler that a mere change of the
  // check mark would not have.
  Choose(Menu().Port, form->chk_PortClose->text());
  EXPECT_TRUE(form->chk_PortClose->isChecked());
  EXPECT_FALSE(form->ComPort1->Open());
  Choose(Menu().Send, form->CB_AutoSend->text());
  EXPECT_TRUE(form->Timer_AutoSend->isActive());
  Choose(Menu().Send, form->CB_AutoSend->text());
  EXPECT_FALSE(form->Timer_AutoSend->isActive());
}

TEST_F(MenuTest, TimestampsEntryIsTheChoiceAndTheSavedViewHoldsTheStamps) {
  Start();
  // The last argument is 45 milliseconds, which the stamp pads to three digits: 14:02:09.045.
  const QDateTime at(QDate(2026, 12, 21), QTime(14, 2, 9, 45));
  form->SetClock([&] { return at; });
  QAction* entry = Entry(Menu().View, "时间戳(&T)");
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->isCheckable());
  EXPECT_FALSE(entry->isChecked());
  EXPECT_FALSE(form->Timestamps());
  Choose(Menu().View, entry->text());
  EXPECT_TRUE(form->Timestamps());
  Arrive("AB\r\nCD");
  EXPECT_EQ(View()->Text(), "[14:02:09.045] AB\r\n[14:02:09.045] CD");
  // Six bytes arrived: A, B, CR, LF, C and D. The stamps are in the view's text but not in the
  // count.
  EXPECT_EQ(form->RecvCount, 6);
  EXPECT_EQ(form->StatusBar->PanelText(2), "接收：6");

  const QString target = InFolder("stamped.rtf");
  // Declared outside the inner block because the answer given to the watcher keeps a pointer to
  // it, so it has to outlive the watcher.
  SaveDialogAnswer answer;
  {
    ModalWatcher watcher(answer.Type(target));
    QTest::mouseClick(form->Btn_SaveView, Qt::LeftButton);
  }
  EXPECT_EQ(ReadBackRichText(target), "[14:02:09.045] AB\n[14:02:09.045] CD\n");

  Choose(Menu().View, entry->text());
  EXPECT_FALSE(form->Timestamps());
  // The other direction: setting the choice in code must tick the entry too.
  form->SetTimestamps(true);
  EXPECT_TRUE(entry->isChecked());
}

TEST_F(MenuTest, MenusOpenWithAltAndTheirLetterAndTakeNoKeyOfTheirOwn) {
  Start();
  ASSERT_TRUE(form->ComPort1->Open());
  QStringList titles;
  for (QAction* menu : Menu().actions()) {
    titles << menu->text();
    // An entry with a shortcut would take that key from the window, so the shortcuts must be
    // empty; the mnemonic letters work through Alt and inside an open menu.
    for (QAction* entry : menu->menu()->actions())
      EXPECT_TRUE(entry->shortcut().isEmpty()) << entry->text().toStdString();
  }
  EXPECT_EQ(titles, (QStringList{"文件(&F)", "视图(&V)", "端口(&P)", "发送(&S)", "帮助(&H)"}));

  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }, 30000));
  form->SendMemo->setFocus();
  QTest::keyClicks(form->SendMemo, "Hi");
  // Alt+S opens the send menu by the mnemonic in its title, and the plain S that follows picks the
  // manual send entry. "Hi" arriving at the device proves the entry ran; the unchanged send box
  // proves neither S was typed into it.
  QTest::keyClick(form->SendMemo, Qt::Key_S, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Menu().Send, 30000));
  QTest::keyClick(Menu().Send, Qt::Key_S);
  EXPECT_EQ(Line(1, 2), "Hi");
  EXPECT_EQ(form->SendMemo->Text(), "Hi") << "the letters went to the menu, not the send box";
}

// An entry runs inside the same guard as the buttons: what its handler throws is
// shown, and the window goes on.
TEST_F(MenuTest, AnExceptionFromAnEntryIsShownByTheDefaultHandler) {
  Start();
  // The extra entry goes through the same AddCommand route and throws when chosen. The exception
  // text "entry failed" is expected with a full stop added.
  QAction* entry =
      MainMenu::AddCommand(Menu().Help, "throws", [] { throw std::runtime_error("entry failed"); });
  ModalWatcher watcher;
  Choose(Menu().Help, entry->text());
  EXPECT_EQ(watcher.Texts(), QStringList{"entry failed."});
  EXPECT_TRUE(form->isVisible());
}

TEST_F(MenuTest, SystemInformationTellsVersionsSystemSettingsAndDevicesAndCopiesThem) {
  Start();
  DuringModalRun(
      [&] { Choose(Menu().Help, "系统信息(&I)…"); },
      [&](QWidget* modal) {
        auto* dialog = qobject_cast<SystemInfoDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "系统信息");
        const QStringList lines = dialog->Text->toPlainText().split('\n');
        // Five lines of general information, then one for each of the ports Com1 to Com12.
        ASSERT_EQ(lines.size(), 5 + 12);
        EXPECT_EQ(lines[0], "版本号：V1.18");
        EXPECT_EQ(lines[1], QStringLiteral("Qt：编译时 %1，运行时 %2")
                                .arg(QString::fromLatin1(QT_VERSION_STR), qVersion()));
        EXPECT_TRUE(lines[2].contains(QSysInfo::prettyProductName()));
        EXPECT_TRUE(lines[2].contains(QSysInfo::kernelVersion()));
        EXPECT_EQ(lines[3], "设置文件：" +
                                QFileInfo(QString::fromStdString(settingsPath)).absoluteFilePath());
        for (int i = 0; i < 12; ++i)
          EXPECT_EQ(lines[5 + i],
                    QStringLiteral("  Com%1：%2")
                        .arg(i + 1)
                        .arg(form->CB_ComNum->itemData(i, Qt::ToolTipRole).toString()));
        EXPECT_EQ(lines[5], "  Com1：" + QString::fromStdString(Device(1).slavePath()));
        EXPECT_EQ(lines[16], "  Com12：没有此设备");

        // Emptied first, so that text left from before cannot pass for a working copy button.
        QApplication::clipboard()->clear();
        QTest::mouseClick(dialog->CopyButton, Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), dialog->Text->toPlainText());
        // The key goes to the text field, so Escape has to close the dialog even when that field
        // has the focus.
        QTest::keyClick(dialog->Text, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
      });
  EXPECT_TRUE(form->isVisible());
}

}  // namespace
}  // namespace tarsimo::app::testing
