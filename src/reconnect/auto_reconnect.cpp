/*
 * Reopens a port on its device after the device vanishes. Each opening stores an identity in
 * opened_; a vanish moves it to gone_, and gone_ being set is what makes the watch active. From
 * there a local device is tried on hot-plug events and a short run of timer retries, while a
 * network address goes through the probe at a steady pace. Both share the single-shot retry_
 * timer, and endWatch is the one place that clears the watch's state.
 */
#include "reconnect/auto_reconnect.h"

#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "port/net_address.h"
#include "port/serial_devices.h"
#include "reconnect/hotplug_watch.h"

namespace tarsimo::reconnect {
namespace {

bool NodeExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

AutoReconnect::AutoReconnect(port::TApdComPort& port, HotplugWatch& watch, DevicePlaces places,
                             QObject* parent)
    : QObject(parent), port_(port), watch_(watch), places_(std::move(places)) {
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, &AutoReconnect::attempt);
  connect(&port_, &port::TApdComPort::Opened, this, [this] {
    endWatch();
    remember();
  });
  connect(&port_, &port::TApdComPort::Vanished, this, &AutoReconnect::onVanished);
  connect(&watch_, &HotplugWatch::Changed, this, &AutoReconnect::onEvent);
  connect(&probe_, &ServerProbe::Answered, this, &AutoReconnect::onServerAnswer);
}

AutoReconnect::~AutoReconnect() {
  endWatch();
}

void AutoReconnect::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) {
    remember();
  } else {
    opened_.reset();
    endWatch();
  }
}

void AutoReconnect::remember() {
  const std::optional<port::AppliedSettings> applied = port_.Applied();
  if (!enabled_ || !applied) return;
  // A network address has no sysfs entry, so the path alone identifies it.
  if (applied->network) {
    opened_ = DeviceIdentity{applied->devicePath, {}, {}, {}, {}, {}};
    return;
  }
  opened_ = IdentifyDevice(applied->devicePath,
                           port::ListSerialDevicesIn(places_.sysClassTty, places_.devFolder));
}

void AutoReconnect::onVanished(const QString& devicePath) {
  const std::string path = devicePath.toStdString();
  std::optional<DeviceIdentity> identity = std::move(opened_);
  // A moved-from optional still holds a value, so it is emptied explicitly.
  opened_.reset();
  if (!enabled_ || path.empty()) return;
  // An identity taken for another path must not steer the search; the bare path is used instead.
  if (!identity || identity->path != path) identity = DeviceIdentity{path, {}, {}, {}, {}, {}};
  // Ends any earlier watch before the new state is set, since endWatch clears gone_, goneServer_
  // and heldFolder_ and releases the old folder.
  endWatch();
  gone_ = std::move(identity);
  // A later difference from this number means that another port was picked, which ends the watch.
  goneComNumber_ = port_.ComNumber();
  if (port::LooksLikeNetAddress(path)) {
    goneServer_ = true;
    retry_.start(kServerRetryMs);  // the server that just dropped the line is not back yet
    return;
  }
  heldFolder_ = QFileInfo(devicePath).absolutePath();
  watch_.Hold(heldFolder_);
  onEvent();  // it may be back already
}

void AutoReconnect::onEvent() {
  // Hot-plug events say nothing about a server, whose retries keep their own pace.
  if (!gone_ || goneServer_) return;
  // Every event grants the full number of retries again, even in the middle of a run.
  retriesLeft_ = kRetries;
  slowRetriesLeft_ = kSlowRetries;
  attempt();
}

void AutoReconnect::attempt() {
  if (!gone_) return;
  if (port_.Open() || port_.ComNumber() != goneComNumber_) {
    endWatch();
    return;
  }
  if (goneServer_) {
    attemptServer();
    return;
  }
  std::optional<std::string> path;
  // While opening is not allowed, path stays empty: the quick retries still run down, but the slow
  // ones do not start.
  if (!mayOpen_ || mayOpen_())
    path = FindReturnedDevice(
        *gone_, port::ListSerialDevicesIn(places_.sysClassTty, places_.devFolder), NodeExists);
  if (path) {
    open(*path);
    if (!gone_) return;  // the opening has ended the watch
  }
  // One event leads to at most 1 + 10 quick + 20 slow = 31 attempts. The slow ones go on only
  // while the device is found; otherwise the timer stays stopped until the next event.
  if (retriesLeft_ > 0) {
    --retriesLeft_;
    retry_.start(kRetryMs);
  } else if (path && slowRetriesLeft_ > 0) {
    --slowRetriesLeft_;
    retry_.start(kSlowRetryMs);
  }
}

void AutoReconnect::open(std::string path) {  // a copy: the opening ends the watch
  try {
    port_.OpenDevice(path);
  } catch (const std::exception&) {
    // Not yet: the node may be there before it can be opened, the server may still
    // be releasing the device.
  }
  // Failure shows only as a port that is still closed; the callers then see gone_ still set and
  // schedule the next try.
  if (port_.Open()) emit Reconnected(QString::fromStdString(path));
}

void AutoReconnect::attemptServer() {
  if (!mayOpen_ || mayOpen_())
    probe_.Try(gone_->path);
  else
    retry_.start(kServerRetryMs);
}

void AutoReconnect::onServerAnswer(bool reachable) {
  // A queued answer can arrive after the watch has ended or moved to a local device.
  if (!gone_ || !goneServer_) return;
  if (port_.Open() || port_.ComNumber() != goneComNumber_) {
    endWatch();
    return;
  }
  if (reachable) {
    open(gone_->path);
    if (!gone_) return;  // the opening has ended the watch
  }
  retry_.start(kServerRetryMs);
}

// Can be called with no watch active: the empty heldFolder_ then skips Release, so each Hold is
// matched by one Release.
void AutoReconnect::endWatch() {
  retry_.stop();
  probe_.Stop();
  goneServer_ = false;
  gone_.reset();
  if (!heldFolder_.isEmpty()) watch_.Release(heldFolder_);
  heldFolder_.clear();
}

}  // namespace tarsimo::reconnect
