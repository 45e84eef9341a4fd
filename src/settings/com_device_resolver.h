#pragma once
// The port component's device resolver: the device path for ComN as the settings
// file beside the executable and the devices present say (com_device_map.h). Reads
// the settings file and sysfs each time it is asked, opens no device, never fails:
// an unreadable settings file counts as one without a "Ports" section. A path that a
// "Ports" entry names but that does not exist gives nothing, like a number beyond
// the devices present, so the port reports a missing device.
//
// Bind it as the port's resolver:
//   port.SetDeviceResolver([path](std::uint16_t n) { return ResolveComDevice(path, n); });

#include <cstdint>
#include <optional>
#include <string>

namespace tarsimo::settings {

std::optional<std::string> ResolveComDevice(const std::string& settingsPath, std::uint16_t n);

}  // namespace tarsimo::settings
