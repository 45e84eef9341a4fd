#pragma once
// Coming back after a vanish, in the main window: 端口 → 自动重连 (off by default,
// kept in the section of added choices as AutoReconnect) reopens the port when the
// device that vanished returns (reconnect/auto_reconnect.h), unless the close-port
// switch keeps the port closed. The window's hot-plug watch also brings the port
// box's tooltips and an open port-choice dialog up to date as devices come and go.

#include <QObject>
#include <memory>

class QAction;

namespace tarsimo::settings {
template <typename T>
class AddedSetting;
}
namespace tarsimo::reconnect {
class AutoReconnect;
class HotplugWatch;
}  // namespace tarsimo::reconnect

namespace tarsimo::app {

class TMainForm;

class PortReturn : public QObject {
  Q_OBJECT

 public:
  explicit PortReturn(TMainForm& form);
  ~PortReturn() override;
  // Gives the watch the choice FormCreate has read.
  void Apply();

  reconnect::HotplugWatch& Watch() const { return *watch_; }
  reconnect::AutoReconnect& Reconnect() const { return *reconnect_; }

  QAction* Entry = nullptr;

 private:
  TMainForm& form_;
  settings::AddedSetting<bool>* setting_ = nullptr;
  reconnect::HotplugWatch* watch_;
  std::unique_ptr<reconnect::AutoReconnect> reconnect_;
};

}  // namespace tarsimo::app
