#include "portsetup/port_choice_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "support/modal_watcher.h"

namespace tarsimo::portsetup {
namespace {

using testing::ModalWatcher;

const std::vector<OfferedDevice> kDevices = {
    {1, "/dev/ttyUSB0", "FT232R USB UART"},
    {2, "/dev/ttyACM0", ""},
    {0, "/dev/ttyS4", ""},
};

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
  EXPECT_EQ(dialog.PortList()->currentIndex(), 0);
  EXPECT_NE(ButtonNamed(&dialog, "OK"), nullptr);
  EXPECT_NE(ButtonNamed(&dialog, "Cancel"), nullptr);
}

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
    ModalWatcher watcher([](QWidget* modal) { ButtonNamed(modal, "OK")->click(); });
    EXPECT_FALSE(ChoosePort({}));  // nothing to choose
  }
}

}  // namespace
}  // namespace tarsimo::portsetup
