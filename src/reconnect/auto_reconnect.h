#pragma once
// Coming back after a vanish: while the choice is on, a port whose device vanishes
// is watched for the same device to return (device_identity.h), and reopens on it
// with the settings it holds.
//
// Principles of operation
// - The identity is taken at every opening while the choice is on (and when it is
//   switched on with the port open), from sysfs, while the device is there to ask.
// - The watch waits on the hot-plug events (hotplug_watch.h), with the folder of
//   the device's path held, so that a re-pointed link or a new node is seen; it
//   does not poll. At each event, and then every 100 ms for a second after it (a
//   node can come before sysfs tells of it, or before it may be opened), it looks
//   for the device and tries to open it. A device found that still cannot be
//   opened (another program probes it, as a modem manager does with a new
//   adapter) is tried once a second for 20 seconds more. Failures are kept silent;
//   then the watch waits for the next event.
// - A network serial port (rfc2217:// or tcp://) has no hot-plug events: once a
//   second, for as long as the watch lasts, its server is asked whether it takes
//   connections (server_probe.h, without blocking the window), and when it does,
//   the port opens on the address. A server that is down costs one refused or
//   unanswered connection a second and no more.
// - The watch ends when the port opens again (by itself or by the user), when the
//   port number changes (the user picked another port), or when the choice is
//   switched off. While the window wants the port closed (MayOpen false) nothing is
//   opened, and the watch goes on.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "port/com_port.h"
#include "reconnect/device_identity.h"
#include "reconnect/server_probe.h"

namespace tarsimo::reconnect {

class HotplugWatch;

// Where the devices present are read from: the real system's, or a test's tree.
struct DevicePlaces {
  std::string sysClassTty = "/sys/class/tty";
  std::string devFolder = "/dev";
};

class AutoReconnect : public QObject {
  Q_OBJECT

 public:
  static constexpr int kRetryMs = 100;
  static constexpr int kRetries = 10;
  static constexpr int kSlowRetryMs = 1000;
  static constexpr int kSlowRetries = 20;
  static constexpr int kServerRetryMs = 1000;

  AutoReconnect(port::TApdComPort& port, HotplugWatch& watch, DevicePlaces places = {},
                QObject* parent = nullptr);
  ~AutoReconnect() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  void SetMayOpen(std::function<bool()> mayOpen) { mayOpen_ = std::move(mayOpen); }
  bool Watching() const { return gone_.has_value(); }

 signals:
  // The port opened again on the device at `devicePath`.
  void Reconnected(const QString& devicePath);

 private:
  void remember();
  void onVanished(const QString& devicePath);
  void onEvent();
  void attempt();
  void attemptServer();
  void onServerAnswer(bool reachable);
  void open(std::string path);
  void endWatch();

  port::TApdComPort& port_;
  HotplugWatch& watch_;
  DevicePlaces places_;
  std::function<bool()> mayOpen_;
  bool enabled_ = false;
  std::optional<DeviceIdentity> opened_;  // of the device open now
  std::optional<DeviceIdentity> gone_;    // of the device watched for
  bool goneServer_ = false;               // gone_ is a network serial port's address
  ServerProbe probe_;
  std::uint16_t goneComNumber_ = 0;
  QString heldFolder_;
  QTimer retry_;
  int retriesLeft_ = 0;
  int slowRetriesLeft_ = 0;
};

}  // namespace tarsimo::reconnect
