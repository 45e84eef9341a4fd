/*
 * Joins a watch on /dev, the reconnecting logic and one checkable menu entry. A change the watch
 * reports goes to the form, and a successful reconnection reaches it with the device path.
 */
#include "app/port_return.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

#include "app/commmain.h"
#include "app/main_menu.h"
#include "reconnect/auto_reconnect.h"
#include "reconnect/hotplug_watch.h"
#include "settings/added_settings.h"

namespace tarsimo::app {

PortReturn::PortReturn(TMainForm& form)
    : QObject(&form),
      form_(form),
      watch_(new reconnect::HotplugWatch({QStringLiteral("/dev")}, true, this)) {
  setting_ = &form.AddedChoices().DeclareBool("AutoReconnect", false);
  reconnect_ = std::make_unique<reconnect::AutoReconnect>(*form.ComPort1, *watch_);
  // Asked through the check box at the time of the call, so a later change of the box counts.
  reconnect_->SetMayOpen([&form] { return !form.chk_PortClose->isChecked(); });

  QMenu* menu = form.MainMenu1->Port;
  menu->addSeparator();
  Entry = MainMenu::AddChoice(menu, tr("自动重连(&A)"));
  Entry->setObjectName(QStringLiteral("AutoReconnectEntry"));
  connect(Entry, &QAction::triggered, this, [this](bool on) {
    setting_->Set(on);
    reconnect_->SetEnabled(on);
  });
  connect(reconnect_.get(), &reconnect::AutoReconnect::Reconnected, &form,
          [&form](const QString& devicePath) { form.ComPort1Returned(devicePath); });
  connect(watch_, &reconnect::HotplugWatch::Changed, &form, &TMainForm::DevicesChanged);
}

// Defined here because the header only forward-declares AutoReconnect, and unique_ptr needs the
// complete type to delete it. The member reconnect_ goes first; watch_, a child object, is deleted
// afterwards by the QObject base.
PortReturn::~PortReturn() = default;

void PortReturn::Apply() {
  Entry->setChecked(setting_->Value());
  reconnect_->SetEnabled(setting_->Value());
}

}  // namespace tarsimo::app
