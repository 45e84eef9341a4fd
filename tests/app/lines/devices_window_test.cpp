// Devices coming and going while the user looks: the port box's tooltips and an open
// port-choice dialog follow the window's hot-plug watch.

#include <QComboBox>
#include <QPushButton>

#include "app/port_return.h"
#include "main_form_fixture.h"
#include "reconnect/hotplug_watch.h"
#include "support/file_helpers.h"

namespace tarsimo::app::testing {
namespace {

// The tests play a device coming or going by making and removing files in the fixture's temporary
// folder, which Hold first gives to the window's hot-plug watch. What the user would see, an
// entry's tooltip or the list of an open dialog, is then polled with WaitUntil, since the change
// need not show at once.
class DevicesWindowTest : public MainFormTest {
 protected:
  reconnect::HotplugWatch& Watch() const { return form->findChild<PortReturn*>()->Watch(); }
  QString Tooltip(int index) const {
    return form->CB_ComNum->itemData(index, Qt::ToolTipRole).toString();
  }
};

TEST_F(DevicesWindowTest, TooltipsFollowADeviceThatAppears) {
  Start();
  Watch().Hold(folder.path());
  // The fixture maps Com12, the entry at index 11, to this same path. Linking it to Com3's
  // pseudo-terminal makes the missing device appear with no change to the settings.
  const QString path = InFolder("no-such-device");
  EXPECT_EQ(Tooltip(11), QStringLiteral("没有此设备"));
  std::filesystem::create_symlink(Device(3).slavePath(), path.toStdString());
  EXPECT_TRUE(WaitUntil([&] { return Tooltip(11) == path; })) << Tooltip(11).toStdString();
  std::filesystem::remove(path.toStdString());
  EXPECT_TRUE(WaitUntil([&] { return Tooltip(11) == QStringLiteral("没有此设备"); }));
}

TEST_F(DevicesWindowTest, OpenPortChoiceDialogListsADeviceThatAppearsAndKeepsTheChoice) {
  Start();
  Watch().Hold(folder.path());
  std::vector<portsetup::OfferedDevice> offered{{4, Device(4).slavePath(), ""}};
  form->SetDeviceLister([&] { return offered; });
  TypeInto(form->CB_ComNum, "Com13");
  ModalWatcher watcher([&](QWidget* modal) {
    auto* list = modal->findChild<QComboBox*>();
    ASSERT_EQ(list->count(), 1);
    list->setCurrentIndex(0);
    // A device is plugged in while the dialog is open.
    offered.insert(offered.begin(), {5, Device(5).slavePath(), "USB UART"});
    // The lister returns `offered` by reference capture, so the list must grow before this file
    // appears: a listing set off by the file then already holds both devices.
    tarsimo::testing::WriteBytes(InFolder("new-node").toStdString(), "");
    ASSERT_TRUE(WaitUntil([&] { return list->count() == 2; }));
    // Device 5 went in front, so device 4 moved from index 0 to 1. An unchanged index would mean
    // another device.
    EXPECT_EQ(list->currentIndex(), 1);  // still the device chosen
    EXPECT_TRUE(list->itemText(0).contains(QStringLiteral("USB UART")));
    for (QPushButton* button : modal->findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("OK")) button->click();
  });
  Click(form->Btn_Reset);
  ASSERT_EQ(watcher.Seen().size(), 1u);
  ASSERT_TRUE(form->ComPort1->Open());
  EXPECT_EQ(Applied()->devicePath, Device(4).slavePath());
}

}  // namespace
}  // namespace tarsimo::app::testing
