/*
 * Drives the dialog that offers serial devices when the configured port cannot be used. Some tests
 * build the form directly and read its widgets. Others call ChoosePort, which blocks in a modal
 * loop, so a ModalWatcher created beforehand acts as the user from inside that loop. What the
 * watcher sees is stored in local variables and checked after ChoosePort returns. A listed device
 * and a typed network address exclude each other, and OK needs one of them.
 */
#include "portsetup/port_choice_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/modal_watcher.h"

namespace tarsimo::portsetup {
namespace {

using testing::ModalWatcher;

// The number is the Com number, and 0 marks a device that has none. The empty descriptions let the
// tests see that no empty brackets are shown.
const std::vector<OfferedDevice> kDevices = {
    {1, "/dev/ttyUSB0", "FT232R USB UART"},
    {2, "/dev/ttyACM0", ""},
    {0, "/dev/ttyS4", ""},
};

// Finds a button by its exact text and gives null if there is none, so the texts "OK" and "Cancel"
// are part of what these tests fix.
QPushButton* ButtonNamed(QWidget* dialog, const QString& text) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

TEST(PortChoiceDialog, ShowsItsTextsAndTheDevicesPresent) {
  TComSelectForm dialog(kDevices);
  EXPECT_EQ(dialog.windowTitle(), "Select Port");
  QStringList labels;
  for (QLabel* label : dialog.findChildren<QLabel*>())
    labels << label->text();
  EXPECT_EQ(labels, (QStringList{"The configured serial port is not valid.",
                                 "Please choose another port."}));
  ASSERT_EQ(dialog.PortList()->count(), 3);
  EXPECT_EQ(dialog.PortList()->itemText(0), "Com1  /dev/ttyUSB0  (FT232R USB UART)");
  EXPECT_EQ(dialog.PortList()->itemText(1), "Com2  /dev/ttyACM0");
  EXPECT_EQ(dialog.PortList()->itemText(2), "/dev/ttyS4");
  // Index -1 is a combo box's state without a selection. OK stays disabled with it, so the user
  // has to make a choice.
  EXPECT_EQ(dialog.PortList()->currentIndex(), -1);  // nothing chosen yet
  EXPECT_NE(ButtonNamed(&dialog, "OK"), nullptr);
  EXPECT_FALSE(ButtonNamed(&dialog, "OK")->isEnabled());
  EXPECT_NE(ButtonNamed(&dialog, "Cancel"), nullptr);
}

// Each block has its own watcher, whose scope ends before the next dialog opens, so one answer
// cannot reach another block's dialog.
TEST(PortChoiceDialog, OkGivesTheChosenDeviceAnyOtherEndNothing) {
  {
    ModalWatcher watcher([](QWidget* modal) {
      modal->findChild<QComboBox*>()->setCurrentIndex(1);
      ButtonNamed(modal, "OK")->click();
    });
    const auto chosen = ChoosePort(kDevices);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->comNumber, 2);
    EXPECT_EQ(chosen->devicePath, "/dev/ttyACM0");
  }
  {
    ModalWatcher watcher([](QWidget* modal) { ButtonNamed(modal, "Cancel")->click(); });
    EXPECT_FALSE(ChoosePort(kDevices));
  }
  {
    ModalWatcher watcher([](QWidget* modal) { modal->close(); });
    EXPECT_FALSE(ChoosePort(kDevices));
  }
  {
    // Starts as true so that the check below fails if the watcher did not run.
    bool okEnabled = true;
    ModalWatcher watcher([&](QWidget* modal) {
      okEnabled = ButtonNamed(modal, "OK")->isEnabled();
      ButtonNamed(modal, "OK")->click();
      // Clicking a disabled button does nothing, so Cancel is needed to end the modal loop;
      // without it ChoosePort would not return.
      if (modal->isVisible()) ButtonNamed(modal, "Cancel")->click();
    });
    EXPECT_FALSE(ChoosePort({}));  // nothing to choose
    EXPECT_FALSE(okEnabled);
  }
}

// Enter does nothing until the user picks a device: no key press opens the first
// device listed (which may be the machine's console line).
TEST(PortChoiceDialog, EnterOpensOnlyADevicePickedByTheUser) {
  // Both flags start with the value that fails, so the checks prove that the watcher has set them.
  bool openAfterFirstEnter = false;
  bool okEnabledBeforePick = true;
  ModalWatcher watcher([&](QWidget* modal) {
    auto* list = modal->findChild<QComboBox*>();
    list->setFocus();
    okEnabledBeforePick = ButtonNamed(modal, "OK")->isEnabled();
    QTest::keyClick(list, Qt::Key_Return);
    openAfterFirstEnter = modal->isVisible();
    QTest::keyClick(list, Qt::Key_Down);  // picks the first entry
    // The first Down went from no selection to index 0, and this one goes to index 1, which is why
    // /dev/ttyACM0 is expected.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
  });
  const auto chosen = ChoosePort(kDevices);
  EXPECT_FALSE(okEnabledBeforePick);
  EXPECT_TRUE(openAfterFirstEnter);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->devicePath, "/dev/ttyACM0");
}

// A typed network address stands instead of a listed device; a malformed one is
// reported, naming it, and the dialog stays for a correction.
TEST(PortChoiceDialog, TakesATypedNetworkAddressOnceItIsWellFormed) {
  bool okEnabledByTyping = false;
  bool listClearedByTyping = false;
  int dialogVisits = 0;
  QStringList messages;
  ModalWatcher watcher([&](QWidget* modal) {
    // The watcher is called for the message box as well as for the dialog. The box is handled
    // first and returns, so it does not count as a visit to the dialog.
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      messages << box->text();
      box->accept();
      return;
    }
    auto* dialog = qobject_cast<TComSelectForm*>(modal);
    if (dialog == nullptr) return;
    if (++dialogVisits == 1) {
      // A device is picked first so that typing has a selection to clear. The address typed next
      // has spaces around it, and OK must be enabled all the same.
      dialog->PortList()->setCurrentIndex(0);
      dialog->AddressField()->setText(QStringLiteral("  rfc2217://rack-1:7001  "));
      okEnabledByTyping = dialog->OkButton()->isEnabled();
      listClearedByTyping = dialog->PortList()->currentIndex() == -1;
      // This address lacks the port number that the accepted one has, so OK must report it instead
      // of closing the dialog.
      dialog->AddressField()->setText(QStringLiteral("tcp://rack-1"));
      // Malformed: a message box, answered by this watcher once this answer has returned.
      QTimer::singleShot(0, dialog->OkButton(), &QPushButton::click);
      return;
    }
    // The message box is gone and the dialog stayed: a corrected address is taken.
    dialog->AddressField()->setText(QStringLiteral("rfc2217://rack-1:7001"));
    dialog->OkButton()->click();
  });
  const auto chosen = ChoosePort(kDevices);
  EXPECT_TRUE(okEnabledByTyping);
  EXPECT_TRUE(listClearedByTyping);
  ASSERT_TRUE(chosen);
  // An address has no Com number, so it comes back with 0 and its text in devicePath.
  EXPECT_EQ(chosen->comNumber, 0);
  EXPECT_EQ(chosen->devicePath, "rfc2217://rack-1:7001");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains("tcp://rack-1")) << messages.front().toStdString();
}

TEST(PortChoiceDialog, PickingADeviceClearsATypedAddress) {
  TComSelectForm dialog(kDevices);
  dialog.AddressField()->setText(QStringLiteral("tcp://rack-1:7001"));
  dialog.PortList()->setCurrentIndex(2);
  EXPECT_TRUE(dialog.AddressField()->text().isEmpty());
  ASSERT_TRUE(dialog.Chosen());
  EXPECT_EQ(dialog.Chosen()->devicePath, "/dev/ttyS4");
  // Emptying a field that is already empty must leave the picked device alone, so OK stays
  // enabled.
  dialog.AddressField()->clear();
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
}

// The parts follow in a fixed order: Com number, path, description, console mark. A zero number or
// an empty description leaves no trace in the text.
TEST(PortChoiceDialog, MarksTheSystemConsole) {
  EXPECT_EQ(OfferedDeviceText({0, "/dev/ttyS0", "", true}), "/dev/ttyS0  (console)");
  EXPECT_EQ(OfferedDeviceText({3, "/dev/ttyUSB0", "FT232R USB UART", true}),
            "Com3  /dev/ttyUSB0  (FT232R USB UART)  (console)");
  EXPECT_EQ(OfferedDeviceText({0, "/dev/ttyS4", "", false}), "/dev/ttyS4");
}

}  // namespace
}  // namespace tarsimo::portsetup
