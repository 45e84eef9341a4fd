#pragma once
// Facts about a device that failed to open, for the advice shown under the failure:
// its owner, group and mode against the process's user and groups, and which other
// process holds it.

#include <optional>
#include <string>
#include <string_view>

#include "port/open_hints.h"

namespace tarsimo::port {

DeviceAccess ReadDeviceAccess(const std::string& devicePath);

// Another process holding the device: the one a lock file under the lock folders
// names (as Qt Serial Port and the UUCP convention write them), else the first one
// found with a descriptor of it among those /proc lets this process read (the
// first match ends the search). This process itself is never named: the program
// has one port, and its own descriptors of the device are not another holder.
std::optional<DeviceHolder> FindDeviceHolder(const std::string& devicePath);

// "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_3" for /dev/pts/3.
std::string LockFileName(const std::string& devicePath);

// The process id a lock file holds: the first line, in decimal text, padded or not.
std::optional<long> LockFilePid(std::string_view contents);

}  // namespace tarsimo::port
