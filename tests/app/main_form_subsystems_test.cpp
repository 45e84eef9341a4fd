// The subsystems joined to the window: receiving, sending, the interval's key filter,
// the search keys and the settings file at close.

#include <QLineEdit>

#include "main_form_fixture.h"
#include "receive/find_dialog.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::app::testing {
namespace {

using namespace std::chrono_literals;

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
  EXPECT_EQ(form->Memo_Show->Text(), "AB01 ");
}

TEST_F(MainFormTest, SendButtonSendsTheSendBoxAndCountsIt) {
  Start();
  form->SendMemo->SetText("hello");
  QTest::mouseClick(form->Btn_Send, Qt::LeftButton);
  EXPECT_EQ(Device(1).read(5, 2s), "hello");
  EXPECT_EQ(form->SendCount, 5);
  EXPECT_EQ(form->StatusBar->PanelText(1), "发送：5");
}

TEST_F(MainFormTest, IntervalTakesDigitsOnly) {
  Start();
  form->Edt_Interval->clear();
  form->Edt_Interval->setFocus();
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
  EXPECT_TRUE(text.contains("ComNum=0\r\nBaud=6\r\nParity=2\r\nDataBits=3\r\nStopBits=0\r\n"));
}

TEST_F(MainFormTest, PeriodThatIsNoNumberKeepsTheWindowOpen) {
  Start();
  form->Edt_Interval->clear();
  ModalWatcher watcher;
  form->close();
  EXPECT_EQ(watcher.Texts(), QStringList{"'' is not a valid integer value."});
  EXPECT_EQ(watcher.Seen().at(0).icon, QMessageBox::Critical);
  EXPECT_TRUE(form->isVisible());
  form->Edt_Interval->setText("500");
  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(SettingsText().contains("Interval=500"));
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
