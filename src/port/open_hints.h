#pragma once
// The line of advice under a failed opening, worded from facts about the device
// and the user (port/device_facts.h gathers them). Texts are UTF-8, through Qt's
// translation.

#include <sys/types.h>

#include <optional>
#include <string>

namespace tarsimo::port {

// Why the system refused the device to this process.
struct DeviceAccess {
  std::string devicePath;
  bool known = false;  // the device could be looked at (stat); the rest is empty if not
  std::string ownerName;
  std::string groupName;
  mode_t mode = 0;  // type and permission bits
  bool userIsOwner = false;
  bool groupIsRoot = false;
  std::string userName;            // the process's effective user
  bool processHasGroup = false;    // the device's group among the process's groups
  bool userListedInGroup = false;  // the group database gives the user that group
};

// Another process that holds the device.
struct DeviceHolder {
  long pid = 0;
  std::string name;  // empty when it cannot be read
};

// "crw-rw----", as ls shows a mode.
std::string ModeText(mode_t mode);

// "无权打开 …（属主 …，属组 …，权限 …）。" and what to do about it.
std::string PermissionHint(const DeviceAccess& access);

// "… 正被进程 1234（minicom）使用。"
std::string HolderHint(const std::string& devicePath, const DeviceHolder& holder);

}  // namespace tarsimo::port
