/*
 * Merges folder changes and udev's tty events into one Changed signal that carries no details, so
 * receivers must look for themselves. The folder watcher is set up first and works alone if any
 * udev step fails. Folders given at construction stay watched, while those from Hold are counted
 * per caller.
 */
#include "reconnect/hotplug_watch.h"

#include <libudev.h>

#include <QFileSystemWatcher>
#include <QSocketNotifier>

namespace tarsimo::reconnect {

struct HotplugWatch::Udev {
  udev* context = nullptr;
  udev_monitor* monitor = nullptr;
  // The monitor goes before the context it was created from.
  ~Udev() {
    if (monitor) udev_monitor_unref(monitor);
    if (context) udev_unref(context);
  }
};

HotplugWatch::HotplugWatch(const QStringList& folders, bool useUdev, QObject* parent)
    : QObject(parent), folders_(new QFileSystemWatcher(this)) {
  for (const QString& folder : folders)
    if (folders_->addPath(folder)) fixed_.insert(folder);
  connect(folders_, &QFileSystemWatcher::directoryChanged, this, &HotplugWatch::Changed);
  if (!useUdev) return;
  auto udev = std::make_unique<Udev>();
  udev->context = udev_new();
  if (udev->context) udev->monitor = udev_monitor_new_from_netlink(udev->context, "udev");
  if (!udev->monitor ||
      udev_monitor_filter_add_match_subsystem_devtype(udev->monitor, "tty", nullptr) < 0 ||
      udev_monitor_enable_receiving(udev->monitor) < 0)
    return;
  const int fd = udev_monitor_get_fd(udev->monitor);
  if (fd < 0) return;
  udev_ = std::move(udev);
  udevNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(udevNotifier_, &QSocketNotifier::activated, this, &HotplugWatch::readUdev);
}

// Defined here, where Udev is complete, as unique_ptr needs for deleting it.
HotplugWatch::~HotplugWatch() = default;

void HotplugWatch::Hold(const QString& folder) {
  // A new entry starts at 0, so only the first Hold adds the folder: two Holds make the count 2,
  // and the second Release removes it.
  if (held_[folder]++ == 0 && !fixed_.contains(folder)) folders_->addPath(folder);
}

void HotplugWatch::Release(const QString& folder) {
  const auto it = held_.find(folder);
  if (it == held_.end()) return;
  if (--*it > 0) return;
  held_.erase(it);
  // A fixed folder stays watched after its last Release.
  if (!fixed_.contains(folder)) folders_->removePath(folder);
}

bool HotplugWatch::ListensToUdev() const {
  return udev_ != nullptr;
}

void HotplugWatch::readUdev() {
  // Every waiting event is taken, so that the notifier does not fire again at once.
  bool any = false;
  while (udev_device* device = udev_monitor_receive_device(udev_->monitor)) {
    // The caller owns each received device and must drop its reference; the content is not needed.
    udev_device_unref(device);
    any = true;
  }
  if (any) emit Changed();
}

}  // namespace tarsimo::reconnect
