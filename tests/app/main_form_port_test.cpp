// The port box on the window: picks, completion, the reset button, the close-port
// switch and the port-choice dialog, against pseudo-terminal devices.

#include <QComboBox>
#include <QLineEdit>

#include "main_form_fixture.h"

namespace tarsimo::app::testing {
namespace {

// The tests act as the user does, with picks, keys and clicks, and read the result from the port's
// applied settings, the pseudo-terminal's own termios and the lamp. A changed selector entry
// reopens the port, which turns the lamp to closed until a later tick, so a closed lamp just after
// a key shows a reopen and an open one shows none; tests relying on this first wait for
// LampLimeSoon. A ModalWatcher must exist before the action that brings up a dialog. ButtonNamed
// compares the whole shown text and returns null when no button has it.
QPushButton* ButtonNamed(QWidget* dialog, const QString& text) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

TEST_F(MainFormTest, PickingAPortOpensItWithTheOtherSelectors) {
  Start();
  form->CB_Baud->SetItemIndex(8);    // 38400
  form->CB_Parity->SetItemIndex(1);  // pMark
  // The entries start at 5, so index 2 is 7 data bits; index 1 of the stop bits below is 2.
  form->CB_DataBits->SetItemIndex(2);
  form->CB_StopBits->SetItemIndex(1);
  // Index 2 is Com3. This pick opens the port and must take along the values of the other four
  // selectors.
  PickFromList(form->CB_ComNum, 2);
  EXPECT_EQ(form->CB_ComNum->Text(), "Com3");
  ASSERT_TRUE(form->ComPort1->Open());
  EXPECT_EQ(Lamp(), portsetup::kLampClosed);
  const auto applied = Applied();
  EXPECT_EQ(applied->devicePath, Device(3).slavePath());
  EXPECT_EQ(applied->baud, 38400);
  EXPECT_EQ(applied->parity, port::pMark);
  EXPECT_EQ(applied->dataBits, 7);
  EXPECT_EQ(applied->stopBits, 2);
  // Read from the device's side, this shows that the rate reached the terminal and not just the
  // port's own record.
  EXPECT_EQ(Device(3).slaveTermios().ospeed, 38400u);
  EXPECT_FALSE(Device(3).slaveTermios().hardwareFlow);
  EXPECT_FALSE(Device(3).slaveTermios().softwareFlow);
  EXPECT_TRUE(WaitUntil([&] { return Lamp() == portsetup::kLampOpen; }));
}

TEST_F(MainFormTest, EntryTooltipsNameTheirDevices) {
  Start();
  form->CB_ComNum->showPopup();
  EXPECT_EQ(form->CB_ComNum->itemData(2, Qt::ToolTipRole).toString(),
            QString::fromStdString(Device(3).slavePath()));
  EXPECT_EQ(form->CB_ComNum->itemData(11, Qt::ToolTipRole).toString(), "没有此设备");
  form->CB_ComNum->hidePopup();
}

// A settings file whose "Ports" entry for Com2 is there with an empty value; Com1 is
// a test device and every other number a path that does not exist.
class EmptyPortsEntryTest : public tarsimo::testing::WindowTest {
 protected:
  EmptyPortsEntryTest() {
    MapPort(1, device.slavePath());
    // The line names no section, so it has to follow a MapPort call to fall into "Ports".
    AddSettings("Com2=\r\n");
    for (int n = 3; n <= 12; ++n)
      MapPort(n, InFolder("no-such-device").toStdString());
  }
  PtyDevice device;
};

TEST_F(EmptyPortsEntryTest, AnEmptyEntryOpensNothingAndItsTooltipSaysSo) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
  form->CB_ComNum->showPopup();
  EXPECT_EQ(form->CB_ComNum->itemData(0, Qt::ToolTipRole).toString(),
            QString::fromStdString(device.slavePath()));
  EXPECT_EQ(form->CB_ComNum->itemData(1, Qt::ToolTipRole).toString(),
            "未映射设备（设置文件中此端口为空）");
  EXPECT_EQ(form->CB_ComNum->itemData(2, Qt::ToolTipRole).toString(), "没有此设备");
  form->CB_ComNum->hidePopup();

  ModalWatcher watcher;
  PickFromList(form->CB_ComNum, 1);
  // An entry that is present but empty ends in the same message as a path that does not exist;
  // only the tooltips tell the two apart.
  EXPECT_EQ(watcher.Texts(), QStringList{kPortFailed});
  EXPECT_FALSE(form->ComPort1->Open());
}

TEST_F(MainFormTest, MissingOrHeldPortGivesTheMessage) {
  Start();
  port::TApdComPort holder;
  // The resolver gives Com2's device for any number and is set before the port is opened. The
  // holder lives to the end of the test, so the device is still taken when the loop reaches index
  // 1.
  holder.SetDeviceResolver([this](std::uint16_t) { return Device(2).slavePath(); });
  holder.SetComNumber(2);
  holder.SetOpen(true);
  for (int index : {11, 1}) {  // Com12 has no device; Com2 is held
    SCOPED_TRACE(index);
    ModalWatcher watcher;
    PickFromList(form->CB_ComNum, index);
    EXPECT_EQ(watcher.Texts(), QStringList{kPortFailed});
    ASSERT_FALSE(watcher.Seen().empty());
    EXPECT_EQ(watcher.Seen()[0].icon, QMessageBox::NoIcon);
    EXPECT_FALSE(form->ComPort1->Open());
    // Longer than the 500 ms between ticks, so at least one tick has seen the failed open and left
    // the lamp at closed.
    RunEventsFor(550ms);
    EXPECT_EQ(Lamp(), portsetup::kLampClosed);
  }
}

TEST_F(MainFormTest, ParityCompletionReopensOnlyWhenTheEntryChanges) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
  // "p" fits all five entries and completes to the first, pEven. That differs from the pNone of
  // the start, so the port is reopened.
  TypeInto(form->CB_Parity, "p");
  EXPECT_EQ(form->CB_Parity->ItemIndex(), 0);
  ASSERT_TRUE(form->ComPort1->Open());
  EXPECT_EQ(Applied()->parity, port::pEven);
  EXPECT_EQ(Lamp(), portsetup::kLampClosed);  // reopened just now

  ASSERT_TRUE(LampLimeSoon());
  // The key replaces the highlighted rest of the completion, so the typed part is now "po", which
  // only pOdd fits.
  QTest::keyClick(form->CB_Parity, 'o');
  EXPECT_EQ(form->CB_Parity->Text(), "pOdd");
  EXPECT_EQ(Applied()->parity, port::pOdd);
  EXPECT_EQ(Lamp(), portsetup::kLampClosed);

  ASSERT_TRUE(LampLimeSoon());
  // "pod" and "podd" still complete to pOdd. The entry stays at index 3, so these keys must not
  // interrupt the open port.
  QTest::keyClick(form->CB_Parity, 'd');
  QTest::keyClick(form->CB_Parity, 'd');
  EXPECT_EQ(Lamp(), portsetup::kLampOpen);  // nothing reopened the port
  EXPECT_EQ(form->CB_Parity->ItemIndex(), 3);
}

TEST_F(MainFormTest, TypedRateIsUsedByTheResetButton) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
  TypeInto(form->CB_Baud, "2");
  EXPECT_EQ(form->CB_Baud->Text(), "2400");
  EXPECT_EQ(Applied()->baud, 2400);
  EXPECT_EQ(Device(1).slaveTermios().ospeed, 2400u);

  ASSERT_TRUE(LampLimeSoon());
  // The typed text grows from "2" to "25" and on to "25000", which no entry begins with. The index
  // falls to -1, and the port keeps running at 2400 until the reset button is clicked.
  for (char c : std::string("5000"))
    QTest::keyClick(form->CB_Baud, c);
  EXPECT_EQ(form->CB_Baud->Text(), "25000");
  EXPECT_EQ(form->CB_Baud->ItemIndex(), -1);
  EXPECT_EQ(Lamp(), portsetup::kLampOpen);
  EXPECT_EQ(Applied()->baud, 2400);

  ModalWatcher watcher;
  QTest::mouseClick(form->Btn_Reset, Qt::LeftButton);
  EXPECT_TRUE(watcher.Seen().empty());
  ASSERT_TRUE(form->ComPort1->Open());
  // The reset takes the rate from the box's text and not from its index, so a rate outside the
  // list can be used.
  EXPECT_EQ(Applied()->baud, 25000);
  EXPECT_EQ(Device(1).slaveTermios().ospeed, 25000u);
}

TEST_F(MainFormTest, PortNameWithoutEntryAsksForAPort) {
  Start();
  // The lister decides what the dialog offers, so the test does not depend on the devices of the
  // machine.
  form->SetDeviceLister([this] {
    return std::vector<portsetup::OfferedDevice>{{4, Device(4).slavePath(), ""},
                                                 {5, Device(5).slavePath(), "USB UART"}};
  });
  TypeInto(form->CB_ComNum, "Com13");
  EXPECT_EQ(form->CB_ComNum->ItemIndex(), -1);
  EXPECT_EQ(form->CB_ComNum->Text(), "Com13");

  {
    // This callback answers two dialogs in turn: the port choice, which has a Cancel button, and
    // then the failure message, which has none and gets the default answer.
    ModalWatcher watcher([](QWidget* modal) {
      if (QPushButton* cancel = ButtonNamed(modal, "Cancel"))
        cancel->click();
      else
        ModalWatcher::AnswerDefault(modal);
    });
    QTest::mouseClick(form->Btn_Reset, Qt::LeftButton);
    ASSERT_EQ(watcher.Seen().size(), 2u);
    EXPECT_EQ(watcher.Seen()[0].title, "Select Port");
    EXPECT_EQ(watcher.Seen()[1].text, kPortFailed);
    EXPECT_FALSE(form->ComPort1->Open());
  }
  {
    ModalWatcher watcher([](QWidget* modal) {
      // Index 1 is the lister's second device, number 5. The choice opens that device but leaves
      // the typed "Com13" in the box.
      modal->findChild<QComboBox*>()->setCurrentIndex(1);
      ButtonNamed(modal, "OK")->click();
    });
    QTest::mouseClick(form->Btn_Reset, Qt::LeftButton);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    ASSERT_TRUE(form->ComPort1->Open());
    EXPECT_EQ(Applied()->devicePath, Device(5).slavePath());
    EXPECT_EQ(form->CB_ComNum->Text(), "Com13");
  }
}

// A stored port index with no entry (-1 after a close with a typed port name, or
// beyond the list) leaves the box showing "Com1": the start opens Com1, as the box
// says, without asking for a port.
TEST_F(MainFormTest, StoredPortIndexWithoutEntryOpensCom1AtStart) {
  // Taken before any window exists, this text holds just the port mapping. Each round writes the
  // file anew from it, so nothing is carried over from the round before.
  const QByteArray ports = SettingsText();
  // The last entry is index 11, so 12 is the first value past the end; -2 is below even the usual
  // "no entry" value.
  for (const char* stored : {"-1", "12", "99", "-2"}) {
    SCOPED_TRACE(stored);
    QFile file(QString::fromStdString(settingsPath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ports + "[parameter]\r\nComNum=" + stored + "\r\n");
    file.close();
    Create();
    ASSERT_EQ(form->CB_ComNum->ItemIndex(), -1);
    ASSERT_EQ(form->CB_ComNum->Text(), "Com1");
    // Lister and watcher are in place before show(), which opens the port. Should a port be asked
    // for after all, the dialog is answered and recorded instead of blocking the test.
    form->SetDeviceLister([this] {
      return std::vector<portsetup::OfferedDevice>{{5, Device(5).slavePath(), ""}};
    });
    ModalWatcher watcher([](QWidget* modal) {
      if (QPushButton* cancel = ButtonNamed(modal, "Cancel"))
        cancel->click();
      else
        ModalWatcher::AnswerDefault(modal);
    });
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
    RunEventsFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(watcher.Seen().empty());
    ASSERT_TRUE(form->ComPort1->Open());
    EXPECT_EQ(Applied()->devicePath, Device(1).slavePath());
    EXPECT_EQ(form->CB_ComNum->ItemIndex(), 0);
    EXPECT_EQ(form->CB_ComNum->Text(), "Com1");
    // The window goes before the next round, so that a single one at a time uses Com1 and the
    // settings file.
    form.reset();
  }
}

TEST_F(MainFormTest, EmptyBaudTextFailsAfterThePortNumberIsStored) {
  Start();
  form->CB_Baud->SetItemIndex(42);  // an index with no entry: the box is empty
  EXPECT_EQ(form->CB_Baud->Text(), "");
  ModalWatcher watcher;
  PickFromList(form->CB_ComNum, 4);
  EXPECT_EQ(watcher.Texts(), QStringList{kPortFailed});
  EXPECT_FALSE(form->ComPort1->Open());
  // The pick stores number 5 before the empty rate text fails, so the port ends up with the new
  // number and its old rate of 9600.
  EXPECT_EQ(form->ComPort1->ComNumber(), 5);
  EXPECT_EQ(form->ComPort1->Baud(), 9600);
}

TEST_F(MainFormTest, CloseSwitchKeepsThePortClosedUntilCleared) {
  Start();
  ASSERT_TRUE(form->ComPort1->Open());
  QTest::mouseClick(form->chk_PortClose, Qt::LeftButton);
  ASSERT_TRUE(form->chk_PortClose->isChecked());
  EXPECT_FALSE(form->ComPort1->Open());
  EXPECT_EQ(Lamp(), portsetup::kLampClosed);

  // With the switch ticked a pick is still stored in the port; it just does not open it. Clearing
  // the switch below then opens with 19200.
  PickFromList(form->CB_Baud, 7);  // 19200
  EXPECT_FALSE(form->ComPort1->Open());
  EXPECT_EQ(form->ComPort1->Baud(), 19200);
  RunEventsFor(550ms);
  EXPECT_EQ(Lamp(), portsetup::kLampClosed);

  QTest::mouseClick(form->chk_PortClose, Qt::LeftButton);
  ASSERT_TRUE(form->ComPort1->Open());
  EXPECT_EQ(Lamp(), portsetup::kLampOpen);  // at once, not at the next tick
  EXPECT_EQ(Applied()->baud, 19200);
  EXPECT_EQ(Device(1).slaveTermios().ospeed, 19200u);
}

TEST_F(MainFormTest, ClearingTheSwitchOnAMissingPortShowsThePortsOwnMessage) {
  Start();
  QTest::mouseClick(form->chk_PortClose, Qt::LeftButton);
  PickFromList(form->CB_ComNum, 11);  // Com12: stored, port kept closed
  ModalWatcher watcher;
  QTest::mouseClick(form->chk_PortClose, Qt::LeftButton);
  // Clearing the switch reports the port's own error text with a critical icon, while a failed
  // pick gives kPortFailed without an icon.
  ASSERT_EQ(watcher.Seen().size(), 1u);
  EXPECT_EQ(watcher.Seen()[0].text, "ie_BadId - Specified comport doesn't exist.");
  EXPECT_EQ(watcher.Seen()[0].icon, QMessageBox::Critical);
  EXPECT_EQ(watcher.Seen()[0].title, "Tarsimo");
  // The failed open does not tick the switch again, so a clear switch does not mean that the port
  // is open.
  EXPECT_FALSE(form->chk_PortClose->isChecked());
  EXPECT_FALSE(form->ComPort1->Open());
  EXPECT_EQ(Lamp(), portsetup::kLampClosed);
}

TEST_F(MainFormTest, SwitchTickedFromCodeClosesThePort) {
  Start();
  ASSERT_TRUE(form->ComPort1->Open());
  // setChecked() emits toggled() but not clicked(), so closing the port must not depend on a
  // click.
  form->chk_PortClose->setChecked(true);  // as the settings reader restores it
  EXPECT_FALSE(form->ComPort1->Open());
  EXPECT_EQ(Lamp(), portsetup::kLampClosed);
}

}  // namespace
}  // namespace tarsimo::app::testing
