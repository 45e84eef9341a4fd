// The subsystems joined to the window: receiving, sending, the interval's key filter,
// the search keys and the settings file at close.

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>

#include "main_form_fixture.h"
#include "receive/find_dialog.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::app::testing {
namespace {

using namespace std::chrono_literals;

// Works the window from end to end: bytes pass through the pseudo-terminal behind a Com port,
// clicks and keys go to the form's own widgets, and results are read from the views, the counters
// and the files written. Tests of stored settings call AddSettings before Start(), which restores
// them, and read SettingsText() after close(), which writes them. A modal dialog blocks the call
// that opens it, so a ModalWatcher has to exist before the click or close(); FileDialogAnswer
// supplies its reply in the file tests.
TEST_F(MainFormTest, ArrivalIsShownAndCountedAlsoAfterACountReset) {
  Start();
  Device(1).write("AB");
  ASSERT_TRUE(WaitUntil([&] { return form->RecvCount == 2; }));
  EXPECT_EQ(form->Memo_Show->Text(), "AB");
  EXPECT_EQ(form->StatusBar->PanelText(2), "接收：2");

  QTest::mouseClick(form->Btn_CountReset, Qt::LeftButton);
  form->CB_HexGet->setChecked(true);
  Device(1).write("\x01");
  ASSERT_TRUE(WaitUntil([&] { return form->RecvCount == 1; }));
  EXPECT_EQ(form->StatusBar->PanelText(2), "接收：1");
  // Hexadecimal display applies to what arrives after the switch: the earlier AB stays as text,
  // and the byte 0x01 is appended as two digits and a space. The count reset leaves the view
  // alone.
  EXPECT_EQ(form->Memo_Show->Text(), "AB01 ");
}

TEST_F(MainFormTest, SendButtonSendsTheSendBoxAndCountsIt) {
  Start();
  form->SendMemo->SetText("hello");
  QTest::mouseClick(form->Btn_Send, Qt::LeftButton);
  EXPECT_EQ(Device(1).read(5, 30s), "hello");
  EXPECT_EQ(form->SendCount, 5);
  EXPECT_EQ(form->StatusBar->PanelText(1), "发送：5");
}

TEST_F(MainFormTest, IntervalTakesDigitsOnly) {
  Start();
  form->Edt_Interval->clear();
  form->Edt_Interval->setFocus();
  // Key events are used because setText would bypass the key filter. Of 2a5- the letter and the
  // minus are dropped, leaving 25; Backspace is no digit either but must still pass, which turns
  // 25 into 2.
  for (char c : std::string("2a5-"))
    QTest::keyClick(form->Edt_Interval, c);
  EXPECT_EQ(form->Edt_Interval->text(), "25");
  QTest::keyClick(form->Edt_Interval, Qt::Key_Backspace);
  EXPECT_EQ(form->Edt_Interval->text(), "2");
}

TEST_F(MainFormTest, F3FindsTheDialogsTextInTheReceiveView) {
  Start();
  form->Memo_Show->SetText("abcabc");
  form->FindDialog1->FindField()->setText("abc");
  form->Memo_Show->setFocus();
  QTest::keyClick(form->Memo_Show, Qt::Key_F3);
  EXPECT_EQ(form->Memo_Show->SelStart(), 0u);
  EXPECT_EQ(form->Memo_Show->SelLength(), 3u);
  QTest::keyClick(form->Memo_Show, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(form->Memo_Show->SelStart(), 3u);
  QTest::keyClick(form->Memo_Show, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(form->FindDialog1->isVisible());
  form->FindDialog1->hide();
}

TEST_F(MainFormTest, ClosingWritesTheSettingsAndKeepsThePortsSection) {
  Start();
  form->close();
  EXPECT_FALSE(form->isVisible());
  const QByteArray text = SettingsText();
  EXPECT_TRUE(text.startsWith("[Ports]\r\nCom1="));
  EXPECT_TRUE(
      text.contains("[Form]\r\nTop=100\r\nLeft=100\r\nWidth=670\r\nHeight=490\r\n"
                    "Caption=Tarsimo\r\n"));
  // The file stores positions in the lists, counted from zero, not the values: ComNum=0 is Com1,
  // just as ComNum=2 and Baud=9 give Com3 and 57600 baud in the last test.
  EXPECT_TRUE(text.contains("ComNum=0\r\nBaud=6\r\nParity=2\r\nDataBits=3\r\nStopBits=0\r\n"));
}

TEST_F(MainFormTest, PeriodThatIsNoNumberKeepsTheWindowOpen) {
  Start();
  form->Edt_Interval->clear();
  ModalWatcher watcher;
  // Closing needs the interval as a number. Empty text cannot be converted, so the error box
  // appears and the window stays; with 500 entered the same call goes through and the value is
  // stored.
  form->close();
  EXPECT_EQ(watcher.Texts(), QStringList{"'' is not a valid integer value."});
  EXPECT_EQ(watcher.Seen().at(0).icon, QMessageBox::Critical);
  EXPECT_TRUE(form->isVisible());
  form->Edt_Interval->setText("500");
  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(SettingsText().contains("Interval=500"));
}

// Answers a file dialog with `path` typed into its name field, or cancels it.
ModalWatcher::Answer FileDialogAnswer(const QString& path) {
  // The path is captured by value because the returned function runs after this call has ended and
  // its argument may be gone.
  return [path](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) return ModalWatcher::AnswerDefault(modal);
    if (path.isEmpty()) return dialog->reject();
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
    // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the cast
    // changes access and not which function runs.
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept takes the typed name
  };
}

TEST_F(MainFormTest, ReceiveViewIsSavedAsRichTextOnlyWhenConfirmed) {
  Start();
  form->Memo_Show->SetText("AB\r\nCD");
  const QString target = QDir(folder.path()).filePath("view");
  {
    ModalWatcher watcher(FileDialogAnswer({}));
    QTest::mouseClick(form->Btn_SaveView, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(target + ".txt"));
  }
  ModalWatcher watcher(FileDialogAnswer(target));
  QTest::mouseClick(form->Btn_SaveView, Qt::LeftButton);
  QFile saved(target + ".txt");  // the default extension is added
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray rtf = saved.readAll();
  EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
  EXPECT_TRUE(rtf.contains("AB") && rtf.contains("CD"));
  EXPECT_EQ(form->Memo_Show->Text(), "AB\r\nCD");
}

TEST_F(MainFormTest, SendBoxIsLoadedFromAFileAndCleared) {
  Start();
  const QString path = QDir(folder.path()).filePath("send.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("line 1\nline 2");
  // Closing flushes the buffered bytes to disk before the window reads the file; the QFile object
  // itself lives until the test ends.
  file.close();
  ModalWatcher watcher(FileDialogAnswer(path));
  QTest::mouseClick(form->Btn_OpenFile, Qt::LeftButton);
  EXPECT_EQ(form->SendMemo->Text(), "line 1\r\nline 2");
  QTest::mouseClick(form->Btn_ClearMome, Qt::LeftButton);
  EXPECT_EQ(form->SendMemo->Text(), "");
}

TEST_F(MainFormTest, ContextMenuAndClearActOnTheReceiveView) {
  Start();
  form->Memo_Show->SetText("abc");
  form->N4->trigger();
  EXPECT_EQ(form->Memo_Show->SelLength(), 3u);
  QTest::mouseClick(form->Btn_ClearView, Qt::LeftButton);
  EXPECT_EQ(form->Memo_Show->Text(), "");
}

TEST_F(MainFormTest, AutomaticSendingRepeatsAtThePeriod) {
  Start();
  form->SendMemo->SetText("x");
  form->Edt_Interval->setText("100");
  QByteArray sent;
  auto collect = [&] { sent += Device(1).read(64, 1ms); };
  QTest::mouseClick(form->CB_AutoSend, Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] {
    collect();
    return sent.size() >= 3;
  }));
  EXPECT_EQ(sent.left(3), "xxx");
  QTest::mouseClick(form->CB_AutoSend, Qt::LeftButton);
  // What the last tick sent is on its way: it goes out, and the line falls quiet.
  RunEventsFor(50ms);
  // Leftovers are drained in the order they travel, first the port's output and then what the
  // device end holds. Clearing sent before that would let late bytes pass for new sends.
  WaitUntil([&] { return form->ComPort1->PortOutputUsed() == 0; });
  Device(1).readUntilQuiet(200ms);
  sent.clear();
  // The condition is never true, so this is a timed loop that keeps events and reading going for
  // 400 ms. That is four periods of 100 ms, enough for a timer still running to show itself.
  WaitUntil(
      [&] {
        collect();
        return false;
      },
      400ms);
  EXPECT_EQ(sent, "");
}

TEST_F(MainFormTest, MaximisedStateSurvivesARestart) {
  AddSettings("[parameter]\r\nInitMax=1\r\n");
  Start();
  EXPECT_TRUE(WaitUntil([&] { return form->isMaximized(); }));
  form->close();
  EXPECT_TRUE(SettingsText().contains("InitMax=1"));
  // No settings are added this time: the maximised state can come only from the file that the
  // close above wrote.
  Start();
  EXPECT_TRUE(WaitUntil([&] { return form->isMaximized(); }));
  form->showNormal();
  ASSERT_TRUE(WaitUntil([&] { return !form->isMaximized(); }));
  form->close();
  EXPECT_TRUE(SettingsText().contains("InitMax=0"));
}

TEST_F(MainFormTest, FirstShowKeepsTheRestoredCaptionAndPort) {
  AddSettings("[Form]\r\nCaption=Bench 2\r\n[parameter]\r\nComNum=2\r\nBaud=9\r\n");
  Start();
  EXPECT_EQ(form->windowTitle(), "Bench 2");
  EXPECT_EQ(form->CB_ComNum->Text(), "Com3");
  ASSERT_TRUE(form->ComPort1->Open());
  EXPECT_EQ(Applied()->devicePath, Device(3).slavePath());
  EXPECT_EQ(Applied()->baud, 57600);
}

}  // namespace
}  // namespace tarsimo::app::testing
